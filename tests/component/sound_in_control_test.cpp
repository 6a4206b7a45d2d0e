// A world's sound in the control as the viewer shows it: heard through OpenAL's file output
// from the viewer's camera, silent once another world is put; and a world with sound but no
// audio device, which still shows, with a single warning that sound is off.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputFrameBytes = 4;

// A second of a 440 Hz tone, mono, 16 bits, 11 025 frames a second.
QByteArray toneWav() {
  constexpr int kRate = 11025;
  const auto le = [](std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  };
  QByteArray data;
  for (int i = 0; i < kRate; ++i)
    data += le(
        static_cast<std::uint16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / kRate))), 2);
  const QByteArray fmt =
      le(1, 2) + le(1, 2) + le(kRate, 4) + le(kRate * 2, 4) + le(2, 2) + le(16, 2);
  const QByteArray chunks = "fmt " + le(fmt.size(), 4) + fmt + "data" + le(data.size(), 4) + data;
  return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

const QByteArray kSoundWorld =
    "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nShape { geometry Box { } }\n"
    "Sound { maxFront 100 maxBack 100 minFront 50 minBack 50\n"
    "  source AudioClip { url \"ton.wav\" loop TRUE } }\n"
    "Sound { location 2 0 0 source AudioClip { url \"ton.wav\" loop TRUE } }\n";

class SoundInControlTest : public ComponentTest {
 protected:
  // The loudest channel over the last quarter second OpenAL has written to `file`.
  static double lastLoudness(const QString& file) {
    QFile output(file);
    if (!output.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = output.readAll();
    const qsizetype data = bytes.indexOf("data") + 8;
    const qsizetype frames = (bytes.size() - data) / kOutputFrameBytes;
    const qsizetype counted = std::min<qsizetype>(frames, kOutputRate / 4);
    double sum = 0;
    for (qsizetype frame = frames - counted; frame < frames; ++frame) {
      const auto* at = reinterpret_cast<const std::int16_t*>(bytes.constData() + data +
                                                             frame * kOutputFrameBytes);
      sum += static_cast<double>(at[0]) * at[0] + static_cast<double>(at[1]) * at[1];
    }
    return std::sqrt(sum / 2 / static_cast<double>(std::max<qsizetype>(counted, 1)));
  }

  // Runs the event loop until OpenAL has written `seconds` more to `file`, or a generous wait.
  static bool listen(const QString& file, double seconds) {
    const qint64 wanted =
        QFileInfo(file).size() + static_cast<qint64>(seconds * kOutputRate) * kOutputFrameBytes;
    QElapsedTimer watchdog;
    watchdog.start();
    while (QFileInfo(file).size() < wanted && watchdog.elapsed() < 30000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return QFileInfo(file).size() >= wanted;
  }
};

TEST_F(SoundInControlTest, ALoopingSoundIsHeardUntilTheWorldGoes) {
  const QString heard = dir_.filePath(QStringLiteral("entendu.wav"));
  const QString conf = writeWorld(QStringLiteral("alsoft.conf"),
                                  "[general]\nchannels = stereo\nsample-type = int16\n"
                                  "frequency = 44100\n[wave]\nfile = " +
                                      heard.toUtf8() + "\n");
  // Read by OpenAL when it is loaded, at the first world with sound.
  qputenv("ALSOFT_DRIVERS", "wave");
  qputenv("ALSOFT_CONF", conf.toUtf8());
  writeWorld(QStringLiteral("ton.wav"), toneWav());
  control_.reset(create(kCortona));
  put(control_.get(), writeWorld(QStringLiteral("sonore.wrl"), kSoundWorld));
  EXPECT_EQ(message(control_.get()), QString());
  ASSERT_TRUE(listen(heard, 0.6));
  EXPECT_GT(lastLoudness(heard), 2000);
  put(control_.get(),
      writeWorld(QStringLiteral("muet.wrl"), "#VRML V2.0 utf8\nShape { geometry Sphere { } }\n"));
  ASSERT_TRUE(listen(heard, 0.6));
  EXPECT_LT(lastLoudness(heard), 50);
}

TEST_F(SoundInControlTest, WithoutAnAudioDeviceTheWorldShowsAndOneWarningSaysSoundIsOff) {
  qputenv("ALSOFT_DRIVERS", "aucun");
  writeWorld(QStringLiteral("ton.wav"), toneWav());
  control_.reset(create(kCosmo));
  put(control_.get(), writeWorld(QStringLiteral("sonore.wrl"), kSoundWorld));
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_EQ(shapes(control_.get()), 1);
  const QStringList warnings = control_->property(kDispidWarnings).toStringList();
  EXPECT_EQ(warnings.filter(QStringLiteral("son coupé")),
            QStringList({QStringLiteral("son coupé : aucun périphérique audio")}))
      << qPrintable(warnings.join(QLatin1Char('\n')));
}

}  // namespace
}  // namespace pelorane::coin::test
