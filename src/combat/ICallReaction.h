#pragma once
// A target that can be told whom to fight when a fight starts.
namespace daub {

class Player;

class ICallReaction {
public:
    virtual ~ICallReaction() = default;
    virtual void CallReaction(Player* target) = 0;

protected:
    ICallReaction() = default;
    ICallReaction(const ICallReaction&) = default;
    ICallReaction& operator=(const ICallReaction&) = default;
};

}  // namespace daub
