#include "world_reader.h"

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/misc/SoProto.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "checked_shapes.h"
#include "drawing/bindables.h"
#include "drawing/scene_normals.h"
#include "extern_protos.h"
#include "index_checks.h"
#include "marked_arrays.h"
#include "node_types.h"
#include "scene_count.h"
#include "texture_image.h"
#include "vrml_repair.h"
#include "world_bytes.h"
#include "world_files.h"

// The road of one world from its file to the scene Coin draws, each stage run once, in order:
//  1. WorldFiles::prepareWorld (world_files; any thread): each file read and inflated
//     (world_bytes) and scanned (vrml_scan): bounds held, nodes counted, long lists taken out;
//     then the parts it names, Inline and EXTERNPROTO files, at every depth.
//  2. buildWorld (here; GUI thread): Coin reads each file's text once, repaired in place where
//     it stops at what it does not know (vrml_repair); the parts it asks for come from stage 1
//     (only a part named where the scan cannot see, through a PROTO's field, is read here, in
//     the same bounds); each file's lists are put back as soon as Coin has read it
//     (marked_arrays); then the scene is counted unfolded (scene_count) and gets its normals.
namespace pelorane::coin {
namespace {

// Each repair removes one unknown field or node; a world needing more is not one we can show.
constexpr int kMaxRepairs = 500;
// Node instances once every USE and Inline is unfolded: far above what can be drawn at an
// interactive rate, far below what would keep every traversal busy for minutes.
constexpr std::uint64_t kMaxNodeInstances = 5'000'000;

struct CoinError {
  QString text;
  int line = 0;
};

// One file being parsed. Coin reports errors and asks for Inline files through static
// callbacks, during the parse, so the files being read form a stack.
struct Frame {
  explicit Frame(std::shared_ptr<PreparedFile> read) : file(std::move(read)) {}
  std::shared_ptr<PreparedFile> file;
  std::vector<CoinError> errors;
  QStringList warnings;
  // While Coin parses the file: the text and the input it reads it from, and the EXTERNPROTO
  // declarations it has asked for, in the order of the text.
  const std::string* text = nullptr;
  SoInput* input = nullptr;
  std::optional<std::vector<ExternProto>> externs;
  std::size_t externsAsked = 0;
};

std::vector<Frame*>& frames() {
  static std::vector<Frame*> stack;
  return stack;
}

// What one load has made of its parts, so that a part named twice is read once.
struct Part {
  SoNode* root = nullptr;  // referenced until the load ends
  QString error;
  QStringList warnings;
};

struct Load {
  WorldFiles& files;
  std::map<QString, Part> parts;  // by absolute name and inherited header
  // The PROTOs standing for EXTERNPROTOs that lead nowhere, whose instances are taken out.
  std::set<const SoProto*> placeholders;
  QString cycle;          // why a prototype reaches itself through files: the world is refused
  QStringList partFiles;  // the files read besides the world's own

  ~Load() {
    for (auto& entry : parts) {
      if (entry.second.root) entry.second.root->unref();
    }
  }
};

Load*& currentLoad() {
  static Load* load = nullptr;
  return load;
}

CoinError parseCoinMessage(const QString& message) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(?:Coin read error: )?(.*?)\s*Occurred at line\s+(\d+))"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(message);
  if (!match.hasMatch()) return {message.trimmed(), 0};
  return {match.captured(1).simplified(), match.captured(2).toInt()};
}

void onReadError(const SoError* error, void*) {
  if (frames().empty()) return;
  Frame& frame = *frames().back();
  CoinError e = parseCoinMessage(QString::fromUtf8(error->getDebugString().getString()));
  if (e.line > 0) e.line = std::max(1, e.line - frame.file->addedLines);
  frame.errors.push_back(e);
}

// Coin's debug warnings (in release builds too) go nowhere: the reader reports its own.
void onDebugError(const SoError*, void*) {}

QString located(const CoinError& e) {
  return e.line > 0 ? QStringLiteral("ligne %1 : %2").arg(e.line).arg(e.text) : e.text;
}

const QRegularExpression& unknownField() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Unknown field "([^"]*)"(?: in "([^"]*)")?)re"));
  return pattern;
}

const QRegularExpression& unknownNode() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Node type ``([^']*)'' not recognized)re"));
  return pattern;
}

const QRegularExpression& unmadeRoute() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Unable to create ROUTE from (\S+) to (\S+?)\. (.*)$)re"));
  return pattern;
}

// Coin says so of a ROUTE whose nodes are not known yet, and tries it again at the end.
bool isRouteDelayed(const QString& text) {
  const auto m = unmadeRoute().match(text);
  return m.hasMatch() && m.captured(3) == QLatin1String("Delaying.");
}

QString frenchReason(const QString& text) {
  if (const auto m = unknownField().match(text); m.hasMatch())
    return QStringLiteral("champ inconnu « %1 »").arg(m.captured(1));
  if (const auto m = unknownNode().match(text); m.hasMatch())
    return QStringLiteral("type de nœud inconnu « %1 »").arg(m.captured(1));
  if (text.startsWith(QLatin1String("Could not read texture file: ")))
    return QStringLiteral("texture illisible : %1").arg(text.section(QLatin1String(": "), 1));
  // Coin's words for a node it cannot make sense of.
  if (text.startsWith(QLatin1String("Invalid node spec"))) return QStringLiteral("nœud mal formé");
  if (text.startsWith(QLatin1String("Premature end of file")))
    return QStringLiteral("fin de fichier prématurée");
  if (text.startsWith(QLatin1String("Error reading EXTERNPROTO definition")))
    return QStringLiteral("EXTERNPROTO illisible");
  if (const auto m = unmadeRoute().match(text); m.hasMatch()) {
    const QString route =
        QStringLiteral("ROUTE de %1 vers %2 ignorée").arg(m.captured(1), m.captured(2));
    return m.captured(3).startsWith(QLatin1String("Couldn't find"))
               ? route + QStringLiteral(" : nœud introuvable")
               : route;
  }
  return text;
}

const QRegularExpression& unknownReference() {
  static const QRegularExpression pattern(QStringLiteral(R"re(^Unknown reference "([^"]*)")re"));
  return pattern;
}

const QRegularExpression& unreadableValue() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Couldn't read value for field "([^"]*)")re"));
  return pattern;
}

// Blanks what the first error names, if it is something to skip. Returns the warning to give,
// empty when what was skipped has been told already. `removed` are the nodes the scan took out.
std::optional<QString> repair(std::string& text, const CoinError& error,
                              const std::vector<RemovedNode>& removed) {
  if (const auto u = unknownReference().match(error.text); u.hasMatch()) {
    // A USE of a node taken out for its unknown type goes with it.
    const std::string name = u.captured(1).toStdString();
    const bool wasRemoved = std::any_of(removed.begin(), removed.end(),
                                        [&](const RemovedNode& node) { return node.name == name; });
    if (wasRemoved && removeUse(text, error.line, name))
      return QStringLiteral("USE « %1 » ignoré, son nœud l'étant").arg(u.captured(1));
  } else if (const auto v = unreadableValue().match(error.text); v.hasMatch()) {
    // A list of nodes whose only node was taken out holds none.
    if (emptyListForNull(text, error.line, v.captured(1).toStdString())) return QString();
  } else if (const auto m = unknownField().match(error.text); m.hasMatch()) {
    const std::string field = m.captured(1).toStdString();
    if (const int count = removeFieldEverywhere(text, m.captured(2).toStdString(), field);
        count > 1)
      return QStringLiteral("champ « %1 » de %2 ignoré (%3 fois)")
          .arg(m.captured(1), m.captured(2))
          .arg(count);
    else if (count == 1 || removeField(text, error.line, field))
      return QStringLiteral("champ « %1 » ignoré").arg(m.captured(1));
  } else if (const auto n = unknownNode().match(error.text); n.hasMatch()) {
    if (removeNode(text, error.line, n.captured(1).toStdString()))
      return QStringLiteral("nœud « %1 » ignoré").arg(n.captured(1));
  }
  return std::nullopt;
}

// An instance of an EXTERNPROTO given a field its PROTO does not have: an error, where a field
// unknown elsewhere is skipped, since the declaration says which fields there are.
std::optional<QString> externFieldFault(const std::string& text, const CoinError& error) {
  const auto m = unknownField().match(error.text);
  if (!m.hasMatch() || m.captured(2) != QLatin1String("ProtoInstance")) return std::nullopt;
  const std::string type = enclosingNodeType(text, error.line, m.captured(1).toStdString());
  for (const ExternProto& declared : externProtos(text)) {
    if (!type.empty() && declared.name == type)
      return QStringLiteral("l'EXTERNPROTO « %1 » n'a pas de champ « %2 »")
          .arg(QString::fromStdString(type), m.captured(1));
  }
  return std::nullopt;
}

// A texture that cannot be read is reported before the error that stopped the parse, but it
// only costs the texture; a ROUTE that cannot be made only costs the ROUTE.
CoinError firstFatal(const std::vector<CoinError>& errors) {
  for (const CoinError& e : errors) {
    if (!e.text.startsWith(QLatin1String("Could not read ")) &&
        !unmadeRoute().match(e.text).hasMatch())
      return e;
  }
  return {QStringLiteral("fichier illisible"), 0};
}

SoSeparator* parse(Frame& frame, const std::string& text) {
  frame.errors.clear();
  frame.warnings.clear();
  // Coin looks for textures in the file's folder (and its texture subfolders) first.
  const QByteArray dir = QFileInfo(frame.file->path).absolutePath().toLocal8Bit();
  SoInput input;
  input.setBuffer(text.data(), text.size());
  frame.text = &text;
  frame.input = &input;
  frame.externs.reset();
  frame.externsAsked = 0;
  SoInput::addDirectoryFirst(dir.constData());
  frames().push_back(&frame);
  SoSeparator* root = SoDB::readAll(&input);
  frames().pop_back();
  SoInput::removeDirectory(dir.constData());
  frame.input = nullptr;
  if (root) removeInstances(root, currentLoad()->placeholders);
  return root;
}

ReadResult readPrepared(const std::shared_ptr<PreparedFile>& file) {
  ReadResult result;
  if (!file->error.isEmpty()) {
    result.error = file->error;
    return result;
  }
  // Coin makes a node of a type it does not know of any PROTO it holds by that name, from
  // whatever file: another world still shown, or a PROTO a failed read left behind, which may
  // be half made.
  for (const RemovedNode& node : file->scanned.unknownNodes) {
    if (SoProto::findProto(SbName(node.type.c_str()))) {
      result.error =
          located({QStringLiteral("nœud « %1 » inconnu : seul un autre fichier le définit")
                       .arg(QString::fromStdString(node.type)),
                   std::max(1, node.line - file->addedLines)});
      return result;
    }
  }
  Frame frame(file);
  // Repaired in place: the file is read once per load.
  std::string& text = file->scanned.text;
  QStringList repairs;
  for (const RemovedNode& node : file->scanned.removedNodes)
    repairs << QStringLiteral("ligne %1 : nœud « %2 » ignoré")
                   .arg(std::max(1, node.line - file->addedLines))
                   .arg(QString::fromStdString(node.type));
  for (int attempt = 0; attempt <= kMaxRepairs; ++attempt) {
    if (SoSeparator* root = parse(frame, text)) {
      root->ref();
      fillMarkedArrays(root, file->id, file->scanned);
      std::string().swap(text);  // Coin holds what it read
      result.root = root;
      result.warnings = repairs + frame.warnings;
      for (const CoinError& e : frame.errors) {
        if (!isRouteDelayed(e.text)) result.warnings << located({frenchReason(e.text), e.line});
      }
      return result;
    }
    const CoinError first = firstFatal(frame.errors);
    CoinError raw = first;
    raw.line += file->addedLines;  // repair works on the text as parsed
    if (const std::optional<QString> fault = externFieldFault(text, raw)) {
      result.error = located({*fault, first.line});
      result.warnings = repairs + frame.warnings;
      return result;
    }
    const std::optional<QString> skipped = repair(text, raw, file->scanned.removedNodes);
    if (!skipped) {
      const QString& cycle = currentLoad()->cycle;
      result.error = located({cycle.isEmpty() ? frenchReason(first.text) : cycle, first.line});
      result.warnings = repairs + frame.warnings;
      return result;
    }
    if (!skipped->isEmpty())
      repairs << QStringLiteral("ligne %1 : %2").arg(first.line).arg(*skipped);
  }
  result.error = QStringLiteral("trop d'éléments inconnus");
  return result;
}

bool isBeingRead(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const Frame* frame : frames()) {
    if (QFileInfo(frame->file->path).canonicalFilePath() == canonical) return true;
  }
  return false;
}

// The scene of a part the current file names, read once per load.
const Part& partFor(const QString& path, const Frame& parent) {
  Load& load = *currentLoad();
  const QString key = path + QLatin1Char('\n') + QString::fromStdString(parent.file->header);
  if (const auto known = load.parts.find(key); known != load.parts.end()) return known->second;
  load.partFiles << path;
  // Prepared ahead, unless the scan could not see its name.
  ReadResult read =
      readPrepared(load.files.prepare(path, parent.file->header, parent.file->scanned.maxDepth));
  Part& part = load.parts[key];
  part.root = read.root;  // keeps the reference readPrepared gave
  part.error = read.error;
  part.warnings = read.warnings;
  return part;
}

// Why a part cannot be read now, or nothing.
std::optional<QString> refusal(const QString& path, const QString& shown, const char* what) {
  if (isBeingRead(path))
    return QStringLiteral("%1 « %2 » s'inclut lui-même : ignoré").arg(what, shown);
  if (static_cast<int>(frames().size()) > WorldFiles::kMaxInlineDepth)
    return QStringLiteral("%1 « %2 » trop profond : ignoré").arg(what, shown);
  return std::nullopt;
}

void fetchInline(const SbString&, void*, SoVRMLInline* node) {
  if (frames().empty() || !currentLoad()) return;
  Frame& parent = *frames().back();
  QString tried;
  for (int i = 0; i < node->url.getNum(); ++i) {
    const QString path = resolveUrl(QString::fromUtf8(node->url[i].getString()), parent.file->path);
    if (path.isEmpty()) continue;
    tried = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) continue;
    if (const auto refused = refusal(path, tried, "Inline")) {
      parent.warnings << *refused;
      return;
    }
    const Part& part = partFor(path, parent);
    for (const QString& w : part.warnings)
      parent.warnings << QStringLiteral("%1 : %2").arg(tried, w);
    if (!part.root) {
      parent.warnings << QStringLiteral("Inline « %1 » ignoré : %2").arg(tried, part.error);
      return;
    }
    node->setChildData(part.root);
    return;
  }
  parent.warnings << QStringLiteral("Inline « %1 » introuvable").arg(tried);
}

// The PROTO of that name in a part, or its first when the url names none.
SoProto* protoNamed(SoNode* root, const std::string& name) {
  SoSearchAction search;
  search.setType(SoProto::getClassTypeId());
  search.setSearchingAll(TRUE);
  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
  const SoPathList& paths = search.getPaths();
  for (int i = 0; i < paths.getLength(); ++i) {
    auto* proto = static_cast<SoProto*>(paths[i]->getTail());
    if (name.empty() || name == proto->getProtoName().getString()) return proto;
  }
  return nullptr;
}

// What a file being read has declared so far of the PROTO `name` (its first when empty).
struct WhileRead {
  SoProto* proto = nullptr;  // declared whole: Coin keeps it with the input reading the file
  bool pending = false;      // declared further on, or being read: a PROTO reaching itself
};

WhileRead declaredWhileRead(const QString& path, const std::string& name) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (std::size_t k = frames().size(); k-- > 0;) {
    const Frame* frame = frames()[k];
    if (!frame->input || QFileInfo(frame->file->path).canonicalFilePath() != canonical) continue;
    const std::vector<std::string> declared = protoNames(*frame->text);
    const std::string wanted = name.empty() && !declared.empty() ? declared.front() : name;
    if (SoProto* proto = frame->input->findProto(SbName(wanted.c_str()))) return {proto, false};
    return {nullptr, std::find(declared.begin(), declared.end(), wanted) != declared.end()};
  }
  return {};
}

// The declaration Coin asks about: it asks in the order of the text, and the urls tell.
const ExternProto* askedDeclaration(Frame& frame, const SbString* urls, int count) {
  if (!frame.text) return nullptr;
  if (!frame.externs) frame.externs = externProtos(*frame.text);
  const std::vector<ExternProto>& declared = *frame.externs;
  for (std::size_t k = frame.externsAsked; k < declared.size(); ++k) {
    const std::vector<std::string>& written = declared[k].urls;
    bool same = static_cast<int>(written.size()) == count;
    for (int i = 0; same && i < count; ++i) same = written[i] == urls[i].getString();
    if (!same) continue;
    frame.externsAsked = k + 1;
    return &declared[k];
  }
  return nullptr;
}

// A PROTO with the declaration's interface and nothing in it, whose instances the reading then
// takes out of the scene.
SoProto* placeholderFor(Frame& parent, const ExternProto& declaration) {
  const std::string text = placeholderText(declaration);
  SoInput input;
  input.setBuffer(text.data(), text.size());
  // What Coin might say of it goes to a frame of its own.
  Frame quiet(parent.file);
  frames().push_back(&quiet);
  SoSeparator* root = SoDB::readAll(&input);
  frames().pop_back();
  if (!root) return nullptr;
  root->ref();
  SoProto* proto = protoNamed(root, declaration.name);
  if (proto) proto->ref();
  root->unref();
  if (!proto) return nullptr;
  currentLoad()->placeholders.insert(proto);
  parent.warnings << QStringLiteral(
                         "ligne %1 : EXTERNPROTO « %2 » introuvable, ses instances "
                         "sont ignorées")
                         .arg(std::max(1, declaration.line - parent.file->addedLines))
                         .arg(QString::fromStdString(declaration.name));
  // The EXTERNPROTO holds it from now on.
  proto->unrefNoDelete();
  return proto;
}

// Coin would read EXTERNPROTO files itself, from the current folder first and without end
// when a file names itself. A declaration none of whose urls leads to its PROTO stands for a
// placeholder, so that the rest of the world is read.
SoProto* fetchExternProto(SoInput*, const SbString* urls, const int count, void*) {
  if (frames().empty() || !currentLoad() || !currentLoad()->cycle.isEmpty()) return nullptr;
  Frame& parent = *frames().back();
  const ExternProto* declaration = askedDeclaration(parent, urls, count);
  for (int i = 0; i < count; ++i) {
    const auto [path, name] = protoUrl(QString::fromUtf8(urls[i].getString()), parent.file->path);
    if (path.isEmpty() || !QFileInfo::exists(path)) continue;
    const QString shown = QFileInfo(path).fileName();
    // The file naming it, or one that names this one: what it has declared so far.
    if (isBeingRead(path)) {
      const WhileRead found = declaredWhileRead(path, name);
      if (found.proto) return found.proto;
      if (found.pending) {
        parent.warnings << QStringLiteral("EXTERNPROTO « %1 » s'inclut lui-même").arg(shown);
        currentLoad()->cycle =
            QStringLiteral("le prototype « %1 » se contient lui-même par « %2 »")
                .arg(QString::fromStdString(declaration ? declaration->name : name), shown);
        return nullptr;
      }
    }
    if (const auto refused = refusal(path, shown, "EXTERNPROTO")) {
      parent.warnings << *refused;
      continue;
    }
    const Part& part = partFor(path, parent);
    if (!currentLoad()->cycle.isEmpty()) return nullptr;
    if (!part.root) {
      parent.warnings << QStringLiteral("EXTERNPROTO « %1 » ignoré : %2").arg(shown, part.error);
      continue;
    }
    if (SoProto* proto = protoNamed(part.root, name)) return proto;
  }
  return declaration ? placeholderFor(parent, *declaration) : nullptr;
}

// Reads an image for Coin; false leaves Coin to say it could not, unless `sayWhy`. Outside
// the reading of a file (an image read again later) a relative name has no file to be
// relative to, and is not read.
bool readImageFor(const QString& given, SbImage* image, bool sayWhy) {
  const QString base = frames().empty() ? QString() : frames().back()->file->path;
  QString warning;
  QString path;
  const bool read = readTextureImage(given, base, image, &warning, &path);
  if (!read && sayWhy && warning.isEmpty())
    warning = QStringLiteral("texture illisible : %1").arg(QFileInfo(given).fileName());
  if (!warning.isEmpty() && !frames().empty()) frames().back()->warnings << warning;
  if (read && currentLoad()) currentLoad()->partFiles << path;
  return read;
}

// Images of VRML 1.0 and Inventor textures, and of any other node Coin reads one for. This
// reader is installed before SoQt's and answers for every file, read or not: none is left to a
// reader without bounds, nor found in the current folder.
SbBool readImage(const SbString& name, SbImage* image, void*) {
  if (!readImageFor(QString::fromLocal8Bit(name.getString()), image, true))
    image->setValue(SbVec2s(0, 0), 0, nullptr);
  return TRUE;
}

// VRML97 textures: Coin would have found the file itself, the current folder first, and read
// it with any reader registered (SoQt registers one), whatever its size. The url as written is
// taken against the file naming it instead.
SbBool readVrmlTexture(const SbString& found, void*, SoVRMLImageTexture* node) {
  const QString given =
      QString::fromLocal8Bit(node->url.getNum() > 0 ? node->url[0].getString() : found.getString());
  SbImage image;
  if (!readImageFor(given, &image, false)) return FALSE;
  node->setImage(image);
  return TRUE;
}

}  // namespace

void installWorldReading() {
  // Read Backgrounds and Fogs act only when bound.
  installBindableNodes();
  // Its ElevationGrid is the one drawn face by face (drawing/elevation_grid), checked.
  installCheckedShapes();
  SbImage::addReadImageCB(readImage, nullptr);
  installNodeTypes();
  SoReadError::setHandlerCallback(onReadError, nullptr);
  SoDebugError::setHandlerCallback(onDebugError, nullptr);
  SoVRMLInline::setReadAsSoFile(FALSE);
  SoVRMLInline::setFetchURLCallBack(fetchInline, nullptr);
  SoProto::setFetchExternProtoCallback(fetchExternProto, nullptr);
  SoVRMLImageTexture::setDelayFetchURL(FALSE);
  SoVRMLImageTexture::setPrequalifyFileCallBack(readVrmlTexture, nullptr);
}

ReadResult buildWorld(WorldFiles& files, const std::shared_ptr<PreparedFile>& world) {
  Load load{files, {}, {}, {}, {}};
  Load* const outer = currentLoad();
  currentLoad() = &load;
  ReadResult result = readPrepared(world);
  currentLoad() = outer;
  result.parts = load.partFiles;
  if (result.root) {
    const SceneCount count = countScene(result.root);
    if (count.cycle) {
      result.error = QStringLiteral("un nœud se contient lui-même");
    } else if (count.tooDeep) {
      result.error = QStringLiteral(
                         "monde trop profond une fois ses PROTO et Inline dépliés "
                         "(plus de %1 niveaux)")
                         .arg(kMaxSceneDepth);
    } else if (count.nodes > kMaxNodeInstances) {
      result.error = QStringLiteral(
                         "monde trop grand une fois ses USE et Inline dépliés "
                         "(plus de %1 millions de nœuds)")
                         .arg(kMaxNodeInstances / 1'000'000);
    }
    if (!result.error.isEmpty()) {
      // A node that holds itself is never freed: its own reference keeps it.
      result.root->unref();
      result.root = nullptr;
    }
  }
  if (result.root) checkIndices(result.root, result.warnings);
  if (result.root) putFaceNormals(result.root);
  return result;
}

ReadResult readWorld(const QString& path) {
  WorldFiles files;
  return buildWorld(files, files.prepareWorld(QFileInfo(path).absoluteFilePath()));
}

StringScene readVrmlString(const QString& text) {
  StringScene scene;
  const std::string header = "#VRML V2.0 utf8\n";
  // Each character is one byte at least once in UTF-8: the bound is known before converting.
  std::string utf8 = static_cast<std::size_t>(text.size()) > kMaxWorldBytes
                         ? std::string()
                         : header + text.toStdString();
  if (utf8.empty() || utf8.size() - header.size() > kMaxWorldBytes) {
    scene.error = QStringLiteral("texte trop grand (plus de %1 Mo)").arg(kMaxWorldBytes >> 20);
    return scene;
  }
  ScanLimits limits;
  limits.nodeTypes = &nodeTypesFor(header);
  ScannedText scanned = scanText(std::move(utf8), 0, limits);
  if (scanned.fault) {
    scene.error = QStringLiteral("ligne %1 : %2")
                      .arg(std::max(1, scanned.fault->line - 1))
                      .arg(QString::fromStdString(scanned.fault->reason));
    return scene;
  }
  SoInput input;
  input.setBuffer(scanned.text.data(), scanned.text.size());
  scene.group = SoDB::readAllVRML(&input);
  if (!scene.group) {
    scene.error = QStringLiteral("texte VRML illisible");
    return scene;
  }
  scene.group->ref();
  fillMarkedArrays(scene.group, 0, scanned);
  return scene;
}

}  // namespace pelorane::coin
