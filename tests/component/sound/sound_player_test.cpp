// A world's sounds heard through OpenAL, with OpenAL's own file output standing for the
// speakers: a looping clip is heard, placed to the left or the right of the listener, quieter
// between the Sound's two ellipsoids and silent beyond, and silent once the world goes.
#include "sound/sound_player.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "component/test_files.h"
#include "reading/world_reader.h"
#include "sound/openal_device.h"
#include "sound/sound_nodes.h"

namespace pelorane::coin {
namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputFrameBytes = 4;  // two channels of 16 bits

// A second of a 440 Hz tone at a third of full scale, mono, 22 050 frames a second.
QByteArray toneWav() {
  constexpr int kRate = 22050;
  QByteArray data;
  for (int i = 0; i < kRate; ++i) {
    const auto sample = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / kRate));
    data.append(static_cast<char>(sample & 0xFF)).append(static_cast<char>((sample >> 8) & 0xFF));
  }
  const auto le = [](std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  };
  const QByteArray fmt =
      le(1, 2) + le(1, 2) + le(kRate, 4) + le(kRate * 2, 4) + le(2, 2) + le(16, 2);
  const QByteArray chunks = "fmt " + le(fmt.size(), 4) + fmt + "data" + le(data.size(), 4) + data;
  return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

struct Levels {
  double left = 0;
  double right = 0;
  double loudest() const { return std::max(left, right); }
};

class SoundPlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static QTemporaryDir output;
    // OpenAL reads these once, when it is loaded: at the first world with sound.
    output_ = output.filePath(QStringLiteral("heard.wav"));
    QFile conf(output.filePath(QStringLiteral("alsoft.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(
        "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
        "[wave]\nfile = " +
        output_.toUtf8() + "\n");
    conf.close();
    qputenv("ALSOFT_DRIVERS", "wave");
    qputenv("ALSOFT_CONF", QFileInfo(conf).absoluteFilePath().toUtf8());
    SoDB::init();
    installWorldReading();
    installSoundNodes();
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    test::writeTestFile(dir_, QStringLiteral("tone.wav"), toneWav());
  }

  void TearDown() override {
    player_.reset();
    closeAudioDevice();
    if (scene_) scene_->unref();
  }

  // Reads the world and starts its player, heard from a camera at `eye` looking down -z.
  void start(const std::string& sounds, const SbVec3f& eye = {0, 0, 0}) {
    soundBefore_ = true;
    ReadResult read =
        readWorld(test::writeTestFile(dir_, QStringLiteral("monde.wrl"),
                                      QByteArray::fromStdString("#VRML V2.0 utf8\n" + sounds)));
    ASSERT_NE(read.root, nullptr) << qPrintable(read.error);
    if (scene_) scene_->unref();
    scene_ = new SoSeparator;
    scene_->ref();
    auto* camera = new SoPerspectiveCamera;
    camera->position = eye;
    scene_->addChild(camera);
    scene_->addChild(read.root);
    read.root->unref();
    QStringList warnings;
    player_ = SoundPlayer::forWorld(scene_, dir_.filePath(QStringLiteral("monde.wrl")), &warnings);
    ASSERT_NE(player_, nullptr) << qPrintable(warnings.join(QLatin1Char('\n')));
    clock_.start();
    update();
  }

  void update() {
    if (player_)
      player_->update(scene_, kWorldStart + static_cast<double>(clock_.elapsed()) / 1000.0);
  }

  static qint64 written() { return QFileInfo(output_).size(); }

  // Lets the output take `seconds` more of sound, the player kept up to date; false when it
  // does not come within a generous wait.
  bool listen(double seconds) {
    const qint64 wanted =
        written() + static_cast<qint64>(seconds * kOutputRate) * kOutputFrameBytes;
    QElapsedTimer watchdog;
    watchdog.start();
    while (written() < wanted && watchdog.elapsed() < 30000) {
      update();
      QThread::msleep(20);
    }
    return written() >= wanted;
  }

  // The loudness of each channel over the last quarter second written, once the output is
  // closed and whole.
  static Levels lastLevels() {
    closeAudioDevice();
    QFile file(output_);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype data = bytes.indexOf("data") + 8;
    const qsizetype frames = (bytes.size() - data) / kOutputFrameBytes;
    const qsizetype counted = std::min<qsizetype>(frames, kOutputRate / 4);
    Levels levels;
    for (qsizetype frame = frames - counted; frame < frames; ++frame) {
      const auto* at = reinterpret_cast<const std::int16_t*>(bytes.constData() + data +
                                                             frame * kOutputFrameBytes);
      levels.left += static_cast<double>(at[0]) * at[0];
      levels.right += static_cast<double>(at[1]) * at[1];
    }
    levels.left = std::sqrt(levels.left / static_cast<double>(std::max<qsizetype>(counted, 1)));
    levels.right = std::sqrt(levels.right / static_cast<double>(std::max<qsizetype>(counted, 1)));
    return levels;
  }

  Levels heardFor(const std::string& sounds, const SbVec3f& eye = {0, 0, 0}) {
    start(sounds, eye);
    EXPECT_TRUE(listen(0.6));
    return lastLevels();
  }

  static constexpr double kWorldStart = 1000;
  static QString output_;
  static bool soundBefore_;  // a world with sound was read in this process
  QTemporaryDir dir_;
  SoSeparator* scene_ = nullptr;
  std::unique_ptr<SoundPlayer> player_;
  QElapsedTimer clock_;
};

QString SoundPlayerTest::output_;
bool SoundPlayerTest::soundBefore_ = false;

std::string sound(const std::string& fields, const std::string& clip = "loop TRUE") {
  return "Sound { " + fields + " source DEF Clip AudioClip { url \"tone.wav\" " + clip + " } }\n";
}

TEST_F(SoundPlayerTest, ALoopingClipIsHeard) {
  const Levels heard = heardFor(sound("location 0 0 -1"));
  EXPECT_GT(heard.loudest(), 3000);
  // In front of the listener: as loud on both sides.
  EXPECT_NEAR(heard.left / heard.right, 1, 0.2);
}

TEST_F(SoundPlayerTest, TheClipSaysItPlaysAndHowLongItIs) {
  start(sound("location 0 0 -1"));
  auto* clip = static_cast<AudioClip*>(SoNode::getByName("Clip"));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->isActive.getValue());
  EXPECT_DOUBLE_EQ(clip->duration_changed.getValue().getValue(), 1.0);
}

TEST_F(SoundPlayerTest, ASoundToTheLeftIsHeardOnTheLeft) {
  const Levels heard =
      heardFor(sound("location -5 0 0 minFront 10 minBack 10 maxFront 20 maxBack 20"));
  EXPECT_GT(heard.left, 3 * heard.right) << heard.left << " " << heard.right;
}

TEST_F(SoundPlayerTest, ASoundToTheRightOfACameraElsewhereIsHeardOnTheRight) {
  const Levels heard =
      heardFor(sound("location 10 0 0 minFront 10 minBack 10 maxFront 20 maxBack 20"), {5, 0, 0});
  EXPECT_GT(heard.right, 3 * heard.left) << heard.left << " " << heard.right;
}

TEST_F(SoundPlayerTest, ASoundNotSpatialisedIsHeardAlike) {
  const Levels heard = heardFor(sound("location -5 0 0 spatialize FALSE minFront 10 minBack 10"));
  EXPECT_GT(heard.loudest(), 3000);
  EXPECT_NEAR(heard.left / heard.right, 1, 0.2);
}

TEST_F(SoundPlayerTest, BetweenTheEllipsoidsItIsQuieter) {
  // The listener 6 in front of the location: halfway from 1 to 11, so 10 dB down.
  const double full = heardFor(sound("location 0 0 -0.5 direction 0 0 1 maxFront 11")).loudest();
  player_.reset();
  const double half =
      heardFor(sound("location 0 0 -6 direction 0 0 1 maxFront 11 maxBack 11")).loudest();
  EXPECT_NEAR(half / full, std::pow(10, -0.5), 0.06) << half << " " << full;
}

TEST_F(SoundPlayerTest, BeyondTheOuterEllipsoidItIsSilent) {
  const Levels heard = heardFor(sound("location 0 0 -12 direction 0 0 1 maxFront 11 maxBack 11"));
  EXPECT_LT(heard.loudest(), 50);
}

TEST_F(SoundPlayerTest, AClipYetToStartIsSilent) {
  const Levels heard = heardFor(sound("location 0 0 -1", "loop TRUE startTime 1e12"));
  EXPECT_LT(heard.loudest(), 50);
  EXPECT_FALSE(static_cast<AudioClip*>(SoNode::getByName("Clip"))->isActive.getValue());
}

TEST_F(SoundPlayerTest, TheSoundsStopWhenTheWorldGoes) {
  start(sound("location 0 0 -1"));
  ASSERT_TRUE(listen(0.3));
  player_.reset();
  ASSERT_TRUE(listen(0.6));
  EXPECT_LT(lastLevels().loudest(), 50);
}

TEST_F(SoundPlayerTest, AClipThatCannotBePlayedSaysWhyOnce) {
  test::writeTestFile(dir_, QStringLiteral("bruit.wav"), "RIFF....WAVEjunk");
  start(sound("location 0 0 -1") + sound("location 0 0 -2") +
        "Sound { source AudioClip { url \"bruit.wav\" loop TRUE } }\n"
        "Sound { source AudioClip { url [ \"absent.wav\" \"bruit.wav\" ] } }\n");
  ASSERT_NE(player_, nullptr);
  EXPECT_EQ(player_->problems(),
            QStringList({QStringLiteral("AudioClip muet : bruit.wav : WAV sans description du "
                                        "format")}));
}

TEST_F(SoundPlayerTest, AWorldWithoutSoundHasNoPlayer) {
  ReadResult read = readWorld(test::writeTestFile(dir_, QStringLiteral("muet.wrl"),
                                                  "#VRML V2.0 utf8\nShape { geometry Box { } }\n"));
  ASSERT_NE(read.root, nullptr);
  QStringList warnings;
  EXPECT_EQ(SoundPlayer::forWorld(read.root, QString(), &warnings), nullptr);
  EXPECT_TRUE(warnings.isEmpty());
  read.root->unref();
  // Nor is OpenAL loaded for it, when no world before it had sound.
  if (!soundBefore_) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libopenal"));
  }
}

}  // namespace
}  // namespace pelorane::coin
