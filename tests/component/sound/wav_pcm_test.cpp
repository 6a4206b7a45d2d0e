// WAV files of every kind a world may name, and files that only claim to be: samples or a
// reason, never a read past the bytes given.
#include "sound/wav_pcm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/row_name.h"

namespace pelorane::coin {
namespace {

// Builds WAV files in memory, byte by byte, and checks what decodeWav makes of them: 16-bit
// samples with their rate and channels, or a refusal with its reason. The small builders nest,
// from little-endian numbers to chunks to a whole RIFF file, and take their values unchecked, so
// that a row can describe a malformed file as easily as a good one. Two further tests cover the
// mix down to mono and the bound on length.
std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The size field counts the body alone. An odd body is followed by a zero byte that the size
// leaves out, because RIFF chunks start at even offsets; a reader that forgets it looks for the
// next chunk one byte early.
std::string chunk(const std::string& id, const std::string& body) {
  std::string out = id + le(static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2 == 1) out += '\0';
  return out;
}

// The sixteen bytes of a plain format chunk. The block align is derived, so it agrees with the
// channels and bits: 2 channels of 16 bits give 4. A row that needs it wrong must write the fields
// out itself.
std::string format(int encoding, int channels, int rate, int bits) {
  const int align = channels * bits / 8;
  return le(encoding, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
         le(bits, 2);
}

// The 22 announced bytes are 2 for the valid bits, 4 for the channel mask and 16 for the
// subformat. Only the subformat's first two bytes carry the encoding; the other fourteen are
// filler, which the decoder is expected to accept.
std::string extensible(int subformat, int channels, int rate, int bits) {
  return format(0xFFFE, channels, rate, bits) + le(22, 2) + le(bits, 2) + le(3, 4) +
         le(subformat, 2) + std::string(14, '\x01');
}

// The RIFF size covers the word WAVE, hence the 4, as well as the chunks.
std::string riff(const std::string& chunks) {
  return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

std::string wav(const std::string& fmt, const std::string& data, const std::string& before = "") {
  return riff(before + chunk("fmt ", fmt) + chunk("data", data));
}

// Copies the floats as they lie in memory, which matches WAV's byte order on a little-endian
// machine.
std::string floats(const std::vector<float>& values) {
  std::string out;
  for (const float v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
  return out;
}

// When rate is 0, channels and samples are not looked at and problem is a fragment the reason must
// contain. Otherwise problem is ignored.
struct Case {
  const char* name;
  std::string bytes;
  int rate;  // 0: refused
  int channels;
  std::vector<std::int16_t> samples;
  const char* problem = "";
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class WavPcmTest : public testing::TestWithParam<Case> {};

TEST_P(WavPcmTest, DecodesOrSaysWhy) {
  const Case& c = GetParam();
  QString problem;
  const std::optional<Pcm> pcm = decodeWav(c.bytes, &problem);
  if (c.rate == 0) {
    EXPECT_FALSE(pcm.has_value());
    EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << qPrintable(problem);
    return;
  }
  ASSERT_TRUE(pcm.has_value()) << qPrintable(problem);
  EXPECT_EQ(pcm->rate, c.rate);
  EXPECT_EQ(pcm->channels, c.channels);
  EXPECT_EQ(pcm->samples, c.samples);
}

// As signed samples these six bytes are 0x1234, -1 and -32768. Read as stereo they make one frame
// of 4 bytes and half of another.
const std::string kSixteen = le(0x1234, 2) + le(0xFFFF, 2) + le(0x8000, 2);

// Samples of other widths are brought to 16 bits: the 8-bit 0xFF gives (255 - 128) * 256 = 32512,
// and the float 0.5 gives 0.5 * 32767, rounded to 16384. Literals holding zero bytes are given an
// explicit length, or the string would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Files, WavPcmTest,
    testing::Values(
        Case{"SixteenBitsMono",
             wav(format(1, 1, 22050, 16), kSixteen),
             22050,
             1,
             {0x1234, -1, -32768}},
        Case{"EightBitsAreUnsigned",
             wav(format(1, 1, 8000, 8), std::string("\x80\xFF\x00", 3)),
             8000,
             1,
             {0, 127 * 256, -128 * 256}},
        Case{"TwentyFourBitsKeepTheirUpperSixteen",
             wav(format(1, 1, 48000, 24), le(0x123456, 3) + le(0xFEDCBA, 3)),
             48000,
             1,
             {0x1234, static_cast<std::int16_t>(0xFEDC)}},
        Case{"ThirtyTwoBitIntegers",
             wav(format(1, 2, 44100, 32), le(0x7FFF0000, 4) + le(0x80000000, 4)),
             44100,
             2,
             {32767, -32768}},
        Case{"FloatsAreScaledAndClamped",
             wav(format(3, 1, 44100, 32), floats({0.5F, -1.0F, 3.0F})),
             44100,
             1,
             {16384, -32767, 32767}},
        Case{"TheExtensibleHeader",
             wav(extensible(1, 1, 11025, 16), kSixteen),
             11025,
             1,
             {0x1234, -1, -32768}},
        Case{"FourChannelsKeepTheFrontTwo",
             wav(format(1, 4, 44100, 16), le(1, 2) + le(2, 2) + le(3, 2) + le(4, 2)),
             44100,
             2,
             {1, 2}},
        Case{"OtherChunksFirstEvenOddSized",
             wav(format(1, 1, 22050, 16), kSixteen, chunk("LIST", "abc") + chunk("fact", "1234")),
             22050,
             1,
             {0x1234, -1, -32768}},
        Case{"DataCutShortEndsWhereTheFileEnds",
             riff(chunk("fmt ", format(1, 1, 22050, 16))) + "data" + le(1000, 4) + kSixteen,
             22050,
             1,
             {0x1234, -1, -32768}},
        Case{"AHalfFrameAtTheEndIsLeftOut",
             wav(format(1, 2, 22050, 16), kSixteen),
             22050,
             2,
             {0x1234, -1}},
        Case{"NotAWav", std::string("ID3\x03garbage"), 0, 0, {}, "pas un fichier WAV"},
        Case{"NoFormat", riff(chunk("data", kSixteen)), 0, 0, {}, "description du format"},
        Case{"NoData", riff(chunk("fmt ", format(1, 1, 22050, 16))), 0, 0, {}, "données"},
        Case{"Compressed", wav(format(2, 1, 22050, 4), kSixteen), 0, 0, {}, "codage 2"},
        Case{"NoChannel", wav(format(1, 0, 22050, 16), kSixteen), 0, 0, {}, "incohérent"},
        Case{
            "ABlockAlignThatLies",
            wav(le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) + le(7, 2) + le(16, 2), kSixteen),
            0,
            0,
            {},
            "incohérent"},
        Case{"AShortFormat",
             wav(std::string("\x01\x00\x01\x00", 4), kSixteen),
             0,
             0,
             {},
             "tronquée"},
        Case{"NoSample", wav(format(1, 1, 22050, 16), "\x01"), 0, 0, {}, "sans échantillon"}),
    testing_support::RowName());

// The last two pairs sit at the limits: -32768 twice sums to -65536, so the sum needs more than 16
// bits before it is halved.
TEST(WavPcm, MonoAveragesTheTwoChannels) {
  Pcm stereo;
  stereo.rate = 8000;
  stereo.channels = 2;
  stereo.samples = {100, 300, -32768, -32768, 32767, -32767};
  EXPECT_EQ(monoOf(stereo), (std::vector<std::int16_t>{200, -32768, 0}));
}

// At two bytes a sample, the data holds exactly one mono sample more than kMaxPcmSamples.
TEST(WavPcm, ASoundLongerThanTheBoundIsRefused) {
  // The samples are never made: the size the data chunk holds is enough to refuse it.
  const std::string data(kMaxPcmSamples * 2 + 2, '\0');
  QString problem;
  EXPECT_FALSE(decodeWav(wav(format(1, 1, 96000, 16), data), &problem).has_value());
  EXPECT_TRUE(problem.contains(QStringLiteral("trop long"))) << qPrintable(problem);
}

}  // namespace
}  // namespace pelorane::coin
