#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace daub {

namespace {
struct SinkEntry {
    Log::SinkId id;
    Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
Log::SinkId g_nextSinkId = 1;
}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()),
                     ToString(level).data(), static_cast<int>(text.size()), text.data());
        return;
    }
    // A sink may add or remove sinks while it runs: deliver to a snapshot.
    const auto snapshot = sinks;
    for (const auto& entry : snapshot)
        entry.sink(level, text);
}

Log::SinkId Log::AddSink(Sink sink) {
    const SinkId id = g_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(SinkId id) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
                sinks.end());
}

LogCapture::LogCapture() {
    _id = Log::AddSink([this](LogLevel level, std::string_view text) {
        _records.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_id);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& r : _records)
        if (r.level == level)
            texts.push_back(r.text);
    return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_records.begin(), _records.end(),
                       [&](const LogRecord& r) { return r.level == level && r.text == text; });
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(_records.begin(), _records.end(), [&](const LogRecord& r) {
        return r.level == level && r.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace daub
