/*
 * Each update runs an audio traversal of the scene, in which the Sound nodes met report back and
 * have their gain and place worked out from the traversal state. The clips are then moved to the
 * given time, and each known Sound is either played through its own OpenAL source or stopped.
 * Clips and Sounds get their record when first met and keep it, with a reference on the node,
 * until the player is destroyed. Sounds sharing a clip share its decoded samples and its buffers.
 */
#include "sound_player.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLSound.h>
#include <Inventor/actions/SoAudioRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoListenerOrientationElement.h>
#include <Inventor/elements/SoListenerPositionElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoSoundElement.h>

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "openal_device.h"
#include "reading/world_bytes.h"
#include "reading/world_files.h"
#include "sound_levels.h"
#include "wav_pcm.h"

namespace pelorane::coin {

// What is kept for one AudioClip. The two buffers are 0 until a Sound needs them, and pcm is empty
// when no url could be decoded.
struct SoundPlayer::Clip {
  Clip(AudioClip* clip, QString file) : node(clip), namingFile(std::move(file)) {}
  AudioClip* node;  // referenced
  QString namingFile;
  std::vector<std::string> urls;  // as last read
  std::optional<Pcm> pcm;
  ALuint mono = 0;  // what a spatialised Sound plays
  ALuint full = 0;  // what a Sound that is not spatialised plays
  bool active = false;
  double activeStart = 0;  // the startTime in force while active: later ones wait
  ClipPhase phase;
};

// What is kept for one Sound. The traversal fills in clip, spatial, gain and position; source,
// buffer and playing mirror what OpenAL was last told.
struct SoundPlayer::Voice {
  explicit Voice(SoVRMLSound* sound) : node(sound) {}
  SoVRMLSound* node;  // referenced
  ALuint source = 0;
  ALuint buffer = 0;  // the buffer the source plays
  bool playing = false;
  AudioClip* clip = nullptr;
  bool spatial = true;
  float gain = 0;
  SbVec3f position{0, 0, 0};  // from the listener, in the listener's axes
};

namespace {

std::vector<std::string> urlsOf(const AudioClip& clip) {
  std::vector<std::string> urls;
  urls.reserve(static_cast<std::size_t>(clip.url.getNum()));
  for (int i = 0; i < clip.url.getNum(); ++i) urls.emplace_back(clip.url[i].getString());
  return urls;
}

// The file an Inline's part was read from: its first url naming an existing file.
QString inlineFile(const SoVRMLInline& node, const QString& namingFile) {
  for (int i = 0; i < node.url.getNum(); ++i) {
    QString path = resolveUrl(QString::fromUtf8(node.url[i].getString()), namingFile);
    if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
  }
  return namingFile;
}

// The last node of `path`, hidden children included. Coin gives it through SoFullPath, a view
// of the same object that adds no data; the sanitizer's check of the object's type does not
// know that idiom.
__attribute__((no_sanitize("vptr"))) SoNode* fullTail(const SoPath* path) {
  return static_cast<const SoFullPath*>(path)->getTail();
}

// Every Sound under `root` and in the Inline parts it holds, with the file naming its clip.
bool findSounds(SoNode* root, const QString& file, std::map<const SoNode*, QString>& clipFiles) {
  SoSearchAction search;
  search.setSearchingAll(TRUE);
  search.setInterest(SoSearchAction::ALL);
  search.setType(SoVRMLSound::getClassTypeId());
  search.apply(root);
  bool any = search.getPaths().getLength() > 0;
  for (int i = 0; i < search.getPaths().getLength(); ++i) {
    const auto* sound = static_cast<SoVRMLSound*>(fullTail(search.getPaths()[i]));
    if (const SoNode* clip = sound->source.getValue()) clipFiles.emplace(clip, file);
  }
  search.reset();
  search.setType(SoVRMLInline::getClassTypeId());
  search.apply(root);
  for (int i = 0; i < search.getPaths().getLength(); ++i) {
    const auto* part = static_cast<SoVRMLInline*>(fullTail(search.getPaths()[i]));
    if (SoNode* child = part->getChildData())
      any = findSounds(child, inlineFile(*part, file), clipFiles) || any;
  }
  return any;
}

// OpenAL's gain is at most 1 by default; a pitch of 0 is refused.
constexpr float kLowestPitch = 0.01F;
constexpr float kHighestPitch = 10.0F;

}  // namespace

// A null result has two meanings: a world where no Sound was found, which adds no warning and
// leaves the device unopened, or an output that could not be opened, which adds one.
std::unique_ptr<SoundPlayer> SoundPlayer::forWorld(SoNode* world, const QString& worldFile,
                                                   QStringList* warnings) {
  std::map<const SoNode*, QString> clipFiles;
  if (!world || !findSounds(world, worldFile, clipFiles)) return nullptr;
  QString problem;
  const OpenAl* al = openAudioDevice(&problem);
  if (!al) {
    *warnings << QStringLiteral("son coupé : %1").arg(problem);
    return nullptr;
  }
  return std::unique_ptr<SoundPlayer>(new SoundPlayer(*al, std::move(clipFiles), worldFile));
}

SoundPlayer::SoundPlayer(const OpenAl& al, std::map<const SoNode*, QString> clipFiles,
                         QString worldFile)
    : al_(al), clipFiles_(std::move(clipFiles)), worldFile_(std::move(worldFile)) {}

// Sources go before buffers, since OpenAL refuses to delete a buffer that a source still holds.
// These calls need the context to be current still, so the player has to go before the device is
// closed.
SoundPlayer::~SoundPlayer() {
  for (auto& [node, voice] : voices_) {
    silence(*voice);
    al_.deleteSources(1, &voice->source);
    node->unref();
  }
  for (auto& [node, clip] : clips_) {
    al_.deleteBuffers(1, &clip->mono);
    al_.deleteBuffers(1, &clip->full);
    node->unref();
  }
}

void SoundPlayer::update(SoNode* scene, double now) {
  heardNow_.clear();
  setSoundListener(this);
  SoAudioRenderAction action;
  action.apply(scene);
  setSoundListener(nullptr);
  // Clips advance after the traversal, so one met for the first time is already loaded and can
  // start in this same update. They advance whether or not a Sound playing them was met, which
  // keeps isActive following the clock.
  for (auto& entry : clips_) advance(*entry.second, now);
  for (auto& [node, voice] : voices_) {
    const auto clip = voice->clip ? clips_.find(voice->clip) : clips_.end();
    if (heardNow_.count(node) > 0 && clip != clips_.end() && clip->second->active)
      sound(*voice, *clip->second);
    else
      silence(*voice);
  }
}

void SoundPlayer::heard(SoVRMLSound* sound, SoState* state) {
  // A Sound met twice (USE) is heard once, where it is met first.
  if (!heardNow_.insert(sound).second) return;
  auto& slot = voices_[sound];
  if (!slot) {
    sound->ref();
    slot = std::make_unique<Voice>(sound);
    al_.genSources(1, &slot->source);
    // Positions are given relative to the listener, so OpenAL's own listener never has to be moved
    // or turned.
    al_.sourcei(slot->source, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  Voice& voice = *slot;
  SoNode* source = sound->source.getValue();
  // A source that is not one of our AudioClip nodes leaves the voice without a clip, and update()
  // then keeps it silent.
  voice.clip = source && source->isOfType(AudioClip::getClassTypeId())
                   ? static_cast<AudioClip*>(source)
                   : nullptr;
  if (voice.clip) clipOf(voice.clip);
  const SbMatrix& model = SoModelMatrixElement::get(state);
  const SbVec3f& listener = SoListenerPositionElement::get(state);
  SbVec3f localListener;
  // The ellipsoids are measured in the Sound's own coordinates, so the listener is brought there.
  // Under a scale of 2, with the location at the origin, a listener 10 units away is at distance
  // 5; the default shape then gives about -8.9 dB, a factor near 0.36.
  model.inverse().multVecMatrix(listener, localListener);
  const SoundShape shape{sound->location.getValue(), sound->direction.getValue(),
                         sound->minFront.getValue(), sound->minBack.getValue(),
                         sound->maxFront.getValue(), sound->maxBack.getValue()};
  // A Sound under a Switch's other choices, or a LOD's other levels, is not heard.
  const bool inPlay = SoSoundElement::isPartOfActiveSceneGraph(state);
  // Out of play, the gain drops to 0 but the voice is not stopped, so its sound goes on unheard
  // and comes back at the right moment.
  voice.gain = inPlay ? std::clamp(sound->intensity.getValue(), 0.0F, 1.0F) *
                            ellipsoidGain(shape, localListener)
                      : 0;
  SbVec3f where;
  model.multVecMatrix(shape.location, where);
  // The offset from listener to Sound is a world vector; the inverse of the listener's orientation
  // turns it into the listener's axes, which a relative source expects.
  SoListenerOrientationElement::get(state).inverse().multVec(where - listener, voice.position);
  voice.spatial = sound->spatialize.getValue();
}

SoundPlayer::Clip& SoundPlayer::clipOf(AudioClip* node) {
  auto& slot = clips_[node];
  if (!slot) {
    node->ref();
    const auto named = clipFiles_.find(node);
    // A clip that was not found when the player was made, such as one added since, has its urls
    // resolved against the world's file.
    slot = std::make_unique<Clip>(node, named != clipFiles_.end() ? named->second : worldFile_);
    load(*slot);
  }
  return *slot;
}

void SoundPlayer::load(Clip& clip) {
  for (auto& [node, voice] : voices_) {
    if (voice->clip == clip.node) silence(*voice);
  }
  al_.deleteBuffers(1, &clip.mono);
  al_.deleteBuffers(1, &clip.full);
  clip.mono = clip.full = 0;
  clip.pcm.reset();
  clip.urls = urlsOf(*clip.node);
  QString why = QStringLiteral("aucune url");
  // The first url that decodes wins. When none does, the reason kept is that of the last one
  // tried.
  for (const std::string& url : clip.urls) {
    const QString path = resolveUrl(QString::fromStdString(url), clip.namingFile);
    if (path.isEmpty()) {
      why = QStringLiteral("« %1 » n'est pas un fichier local").arg(QString::fromStdString(url));
      continue;
    }
    std::optional<std::string> bytes = readRegularFile(path, &why, nullptr, kMaxSoundFileBytes);
    if (bytes) clip.pcm = decodeWav(*bytes, &why);
    if (clip.pcm) break;
    why = QStringLiteral("%1 : %2").arg(QFileInfo(path).fileName(), why);
  }
  if (clip.pcm) {
    clip.node->duration_changed.setValue(clip.pcm->seconds());
    return;
  }
  // The length of a clip that cannot be played is unknown.
  clip.node->duration_changed.setValue(-1.0);
  const QString problem = QStringLiteral("AudioClip muet : %1").arg(why);
  // Each distinct message is logged once per player, however often the clip is loaded again.
  if (!problems_.contains(problem)) {
    problems_ << problem;
    qWarning("%s", qUtf8Printable(problem));
  }
}

void SoundPlayer::advance(Clip& clip, double now) {
  // Changed urls are noticed by comparing them with those last read, so the clip is reloaded at
  // the next update.
  if (urlsOf(*clip.node) != clip.urls) load(clip);
  const AudioClip& node = *clip.node;
  // While the clip is active its startTime is frozen, but stopTime, loop and pitch are read
  // afresh. For a 3 second clip started at 10 with pitch 2, time 11 gives offset 2; it ends at
  // 11.5, or when looping is at offset 1 at time 12. Without decoded samples the length is 0 and
  // the clip is never active.
  const double start = clip.active ? clip.activeStart : node.startTime.getValue().getValue();
  clip.phase = clipPhase(now, start, node.stopTime.getValue().getValue(), node.loop.getValue(),
                         clip.pcm ? clip.pcm->seconds() : 0,
                         std::clamp(node.pitch.getValue(), kLowestPitch, kHighestPitch));
  // Only a change of state goes further, so isActive is sent once at the start and once at the
  // end, not at every update.
  if (clip.phase.active == clip.active) return;
  clip.active = clip.phase.active;
  clip.activeStart = start;
  clip.node->isActive.setValue(clip.active);
}

void SoundPlayer::sound(Voice& voice, Clip& clip) {
  if (!clip.pcm) return;
  // A reference to the clip's own slot, so the buffer made below serves every later Sound that
  // needs the same form. A clip with one channel uses the mono slot in both cases.
  ALuint& buffer = voice.spatial || clip.pcm->channels == 1 ? clip.mono : clip.full;
  if (buffer == 0) {
    // OpenAL places mono sounds only.
    const bool mono = &buffer == &clip.mono;
    const std::vector<std::int16_t> samples = mono ? monoOf(*clip.pcm) : clip.pcm->samples;
    al_.genBuffers(1, &buffer);
    al_.bufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                   static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.pcm->rate);
  }
  const AudioClip& node = *clip.node;
  al_.sourcef(voice.source, AL_GAIN, voice.gain);
  al_.sourcef(voice.source, AL_PITCH,
              std::clamp(node.pitch.getValue(), kLowestPitch, kHighestPitch));
  al_.sourcei(voice.source, AL_LOOPING, node.loop.getValue() ? AL_TRUE : AL_FALSE);
  // A Sound that is not spatialised sits exactly at the listener, so it comes from no particular
  // direction.
  const SbVec3f at = voice.spatial ? voice.position : SbVec3f(0, 0, 0);
  al_.source3f(voice.source, AL_POSITION, at[0], at[1], at[2]);
  // A voice already playing this buffer has just had its gain, pitch, looping and position
  // renewed; starting it again would make the sound jump. A change of spatialize can select the
  // other buffer, and then it does restart, at the current offset.
  if (voice.playing && voice.buffer == buffer) return;
  // OpenAL does not let a playing source change buffers, so the source is stopped first.
  silence(voice);
  al_.sourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
  voice.buffer = buffer;
  // A Sound first met midway through its clip joins at the clip's current offset instead of its
  // beginning, which also keeps Sounds sharing a clip in step.
  al_.sourcef(voice.source, AL_SEC_OFFSET, static_cast<float>(clip.phase.offset));
  al_.sourcePlay(voice.source);
  voice.playing = true;
}

// Calling this on a voice that is already silent does nothing, so update() can do so each time.
// The source is kept for the next start.
void SoundPlayer::silence(Voice& voice) {
  if (!voice.playing) return;
  al_.sourceStop(voice.source);
  voice.playing = false;
}

}  // namespace pelorane::coin
