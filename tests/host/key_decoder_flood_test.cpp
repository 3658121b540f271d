// Floods of bytes no keyboard sends: the decoder keeps a bounded number of bytes for the next
// read whatever arrives, and works through them without recursion (these tests also run under a
// small stack).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"
#include "support/event_names.h"

namespace rt {
namespace {

// The events by name, a run of equal ones written once with its length: "none x50000, a".
std::string runsOfNames(const std::vector<KeyEvent>& events) {
  std::string text;
  for (std::size_t at = 0; at < events.size();) {
    std::size_t end = at + 1;
    while (end < events.size() && events[end] == events[at]) ++end;
    if (!text.empty()) text += ", ";
    text += eventName(events[at]);
    if (end - at > 1) text += " x" + std::to_string(end - at);
    at = end;
  }
  return text;
}

struct Flood {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  std::size_t mostPending = 0;

  // Feeds the bytes in reads of `readSize`, noting the most that was held between reads.
  void feed(const std::string& bytes, std::size_t readSize) {
    for (std::size_t at = 0; at < bytes.size(); at += readSize) {
      decoder.decode(std::string_view(bytes).substr(at, readSize), events);
      mostPending = std::max(mostPending, decoder.pendingBytes());
    }
  }
};

constexpr std::size_t oneRead = std::string::npos;
constexpr std::size_t terminalRead = 4096;  // what the terminal host reads at once
constexpr std::size_t megabyte = 1 << 20;

TEST(KeyDecoderFloods, HundredThousandEscBytes) {
  const std::string escapes(100000, '\x1b');
  for (std::size_t readSize : {oneRead, terminalRead}) {
    Flood legacy;
    legacy.feed(escapes + "a", readSize);
    EXPECT_EQ(runsOfNames(legacy.events), "none x50000, a") << readSize;  // Alt-Esc each pair
    EXPECT_EQ(legacy.mostPending, 0u);
  }
  Flood kitty;  // the last pair waits for what follows it
  kitty.decoder.setKittyProtocol(true);
  kitty.feed(escapes, oneRead);
  EXPECT_EQ(runsOfNames(kitty.events), "none x49999");
  EXPECT_EQ(kitty.decoder.pendingBytes(), 2u);
  kitty.feed("[A", oneRead);
  EXPECT_EQ(runsOfNames(kitty.events), "none x50000");
}

TEST(KeyDecoderFloods, AMegabyteOfParameters) {
  std::string parameters;
  while (parameters.size() < megabyte) parameters += "1234;5:6;";
  for (std::size_t readSize : {oneRead, terminalRead, std::size_t{7}}) {
    Flood ended;
    ended.feed("\x1b[" + parameters + "~a", readSize);
    EXPECT_EQ(runsOfNames(ended.events), "none, a") << readSize;
    EXPECT_LE(ended.mostPending, KeyDecoder::maxPendingBytes) << readSize;
    Flood broken;  // broken off by the next sequence
    broken.feed("\x1b[" + parameters + "\x1b[A", readSize);
    EXPECT_EQ(runsOfNames(broken.events), "none, Up") << readSize;
    EXPECT_LE(broken.mostPending, KeyDecoder::maxPendingBytes) << readSize;
  }
}

TEST(KeyDecoderFloods, AMegabyteOfInvalidUtf8) {
  struct Case {
    const char* name;
    std::string unit;
    std::string keys;
  };
  const Case cases[] = {
      {"lead bytes", "\xc3", "none x1048576, a"},  // each broken off by the next
      {"continuation bytes", "\x80", "none x1048576, a"},
      {"characters cut short", "\xf0\x9f\x98", "none x349526, a"},
      {"Alt with lead bytes", "\x1b\xe2", "none x524288, a"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    while (bytes.size() < megabyte) bytes += c.unit;
    for (std::size_t readSize : {oneRead, terminalRead}) {
      Flood flood;
      flood.feed(bytes + "a", readSize);
      EXPECT_EQ(runsOfNames(flood.events), c.keys) << c.name << ", reads of " << readSize;
      EXPECT_LE(flood.mostPending, 4u) << c.name;
    }
  }
}

}  // namespace
}  // namespace rt
