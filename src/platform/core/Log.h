#pragma once
// Engine log: messages go to every registered sink, in registration order.
// With no sink registered they go to standard error.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace daub {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogRecord {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    using SinkId = std::uint64_t;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);
};

// Collects every message written while it lives; tests assert on the exact texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return _records; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // Messages whose text contains the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    void Clear() { _records.clear(); }

private:
    std::vector<LogRecord> _records;
    Log::SinkId _id;
};

}  // namespace daub
