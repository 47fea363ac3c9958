// Focus: the strict decoder against Python's base64 encoder, and the texts it refuses.
#include <gtest/gtest.h>

#include <random>

#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_base64/base64.hpp"

namespace {

// Python prints, for each hex argument, the standard base64 of its bytes.
std::vector<std::string> python_encode(const std::vector<std::string>& hex) {
  platform_async::Command cmd(VELMOR_ORACLE_PYTHON);
  cmd.arg("-c").arg("import base64, sys\nfor h in sys.argv[1:]: print(base64.b64encode(bytes.fromhex(h)).decode())");
  for (const auto& h : hex) cmd.arg(h);
  cmd.out = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  // An empty list is enough to report a failed spawn, because the caller compares the number of
  // lines with its inputs.
  if (!p) return {};
  auto rt = platform_async::Runtime::current_thread();
  const std::string out = rt->block_on([](platform_async::Process& proc) -> platform_async::Task<std::string> {
    // The output is drained before waiting: a child blocked on a full pipe would never exit.
    auto o = co_await proc.out()->read_to_end();
    co_await proc.wait();
    co_return o.value_or("");
  }(*p));
  std::vector<std::string> lines;
  // Empty lines are kept, since the zero-length input encodes to one and dropping it would shift
  // all later pairs.
  for (std::size_t start = 0, nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(out.substr(start, nl - start));
  return lines;
}

TEST(Base64, DecodesWhatPythonEncodes) {
  std::mt19937 rng(20240521);
  std::vector<std::string> bytes, hex;
  for (std::size_t n = 0; n < 64; ++n) {
    // Lengths run from 0 to 40, then from 1041 to 1063, so each remainder modulo 3, and with it
    // each padding, occurs.
    std::string b(n + (n > 40 ? 1000 : 0), '\0');
    for (auto& c : b) c = static_cast<char>(rng());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string h;
    // The unsigned char keeps the shift from giving a negative index; 0xAF becomes "af".
    for (unsigned char c : b) h += {kHex[c >> 4], kHex[c & 15]};
    bytes.push_back(std::move(b));
    hex.push_back(std::move(h));
  }
  const auto encoded = python_encode(hex);
  ASSERT_EQ(encoded.size(), bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto got = platform_base64::decode(encoded[i]);
    ASSERT_TRUE(got) << encoded[i];
    EXPECT_EQ(*got, bytes[i]) << encoded[i];
  }
}

TEST(Base64, RefusesAnythingButCanonicalText) {
  // "QR==" fails on its spare bits: R is 17, binary 010001, whose low four bits are not 0. In
  // "QUJ=", J is 9, whose low two bits are 01.
  for (const char* text : {"QQ", "QQ=", "QQ==\n", "Q===", "QR==", "-_==", "QQ==QQ==", "QUI=QQ==", "=QQQ", "QU I=", "QUJD\n",
                           "QUJ=", "===="}) {
    EXPECT_EQ(platform_base64::decode(text), std::nullopt) << text;
  }
  EXPECT_EQ(platform_base64::decode(""), "");
  EXPECT_EQ(platform_base64::decode("QQ=="), "A");
  EXPECT_EQ(platform_base64::decode("QUI="), "AB");
  // The symbols 62, 63, 62, 63 cover the alphabet's last two places and join to 11111011 11111111
  // 10111111.
  EXPECT_EQ(platform_base64::decode("+/+/"), "\xfb\xff\xbf");
}

}  // namespace
