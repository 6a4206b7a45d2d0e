// The sounds of one shown world: each Sound whose AudioClip plays is heard through OpenAL,
// placed where it stands from the listener (the camera) and attenuated as VRML97 says; its
// clip's isActive and duration_changed are sent. Everything stops when the player goes, with
// the world. AudioClip files are read relative to the file naming them, within a bound, and
// only WAV files are played.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "sound_nodes.h"

class SoNode;

namespace pelorane::coin {

struct OpenAl;
struct Pcm;

// A sound file may take at most this much on disk.
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;

class SoundPlayer : public SoundListener {
 public:
  // The player of `world`, read from `worldFile`, or nullptr when the world has no Sound node.
  // Opens the audio output the first time; when there is none, the world's one warning says
  // sound is off (in `warnings`) and there is no player.
  static std::unique_ptr<SoundPlayer> forWorld(SoNode* world, const QString& worldFile,
                                               QStringList* warnings);
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Brings every sound up to `now` (the world's time), heard from the camera of `scene`, which
  // holds the world: traverses it for sound, starts, moves and stops what plays.
  void update(SoNode* scene, double now);

  // What a clip's files said when they could not be played, once each, in French.
  const QStringList& problems() const { return problems_; }

  void heard(SoVRMLSound* sound, SoState* state) override;

 private:
  struct Clip;
  struct Voice;

  SoundPlayer(const OpenAl& al, std::map<const SoNode*, QString> clipFiles, QString worldFile);
  Clip& clipOf(AudioClip* node);
  void load(Clip& clip);
  void advance(Clip& clip, double now);
  void sound(Voice& voice, Clip& clip);
  void silence(Voice& voice);

  const OpenAl& al_;
  std::map<const SoNode*, QString> clipFiles_;  // the file naming each clip read with the world
  QString worldFile_;
  std::map<AudioClip*, std::unique_ptr<Clip>> clips_;
  std::map<SoVRMLSound*, std::unique_ptr<Voice>> voices_;
  std::set<SoVRMLSound*> heardNow_;
  QStringList problems_;
};

}  // namespace pelorane::coin
