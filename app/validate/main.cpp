// daub_validate [folder]: `daub validate` until the game runner provides the `daub` command.
#include <string>
#include <vector>

#include "app/validate/GameComponents.h"
#include "app/validate/ValidateCommand.h"

int main(int argc, char** argv) {
    return daub::RunValidateCommand(std::vector<std::string>(argv + 1, argv + argc),
                                    daub::RegisterGameComponents);
}
