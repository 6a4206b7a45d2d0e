#include "extern_protos.h"

#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoProto.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoNode.h>

#include <array>
#include <utility>

#include "vrml_tokens.h"
#include "world_files.h"

namespace pelorane::coin {
namespace {

// The value a PROTO's interface gives each VRML97 field type by default.
const char* defaultValue(std::string_view type) {
  // Values are source text to paste into an interface, so SFString's is two quote characters, not
  // an empty C string.
  static constexpr std::array<std::pair<std::string_view, const char*>, 11> kSingle = {{
      {"SFBool", "FALSE"},
      {"SFColor", "0 0 0"},
      {"SFFloat", "0"},
      {"SFImage", "0 0 0"},
      {"SFInt32", "0"},
      {"SFNode", "NULL"},
      {"SFRotation", "0 0 1 0"},
      {"SFString", "\"\""},
      {"SFTime", "0"},
      {"SFVec2f", "0 0"},
      {"SFVec3f", "0 0 0"},
  }};
  static constexpr std::array<std::string_view, 9> kMultiple = {"MFColor", "MFFloat",    "MFInt32",
                                                                "MFNode",  "MFRotation", "MFString",
                                                                "MFTime",  "MFVec2f",    "MFVec3f"};
  for (const auto& [name, value] : kSingle) {
    if (name == type) return value;
  }
  for (const std::string_view name : kMultiple) {
    if (name == type) return "[]";
  }
  return nullptr;
}

// False past the last token, so callers may look ahead freely.
bool isWord(std::string_view text, const std::vector<Token>& tokens, std::size_t i,
            std::string_view value) {
  return i < tokens.size() && tokens[i].kind == TokenKind::Word &&
         tokenText(text, tokens[i]) == value;
}

// Starts past the opening quote and stops at the next unescaped one; a backslash is dropped and
// the character after it kept, so "a\"b" yields a"b.
std::string unquoted(std::string_view quoted) {
  std::string value;
  for (std::size_t k = 1; k < quoted.size() && quoted[k] != '"'; ++k) {
    if (quoted[k] == '\\' && k + 1 < quoted.size()) ++k;
    value += quoted[k];
  }
  return value;
}

// The declaration whose keyword is at `at`; the index past it in `next`.
ExternProto declarationAt(std::string_view text, const std::vector<Token>& tokens, std::size_t at,
                          std::size_t* next) {
  ExternProto declaration;
  declaration.line = tokens[at].line;
  std::size_t i = at + 1;
  // Each part is optional: a missing name, interface or url list leaves its member empty, and the
  // index has already passed the keyword, so the scan cannot stall.
  if (i < tokens.size() && tokens[i].kind == TokenKind::Word)
    declaration.name = tokenText(text, tokens[i++]);
  if (i < tokens.size() && tokens[i].kind == TokenKind::Open) {
    // Index of the closing bracket. In EXTERNPROTO Lamp [ field SFFloat r ] "l.wrl" the opening
    // one is token 2 and `end` is 6: the triple at 3 gives "field SFFloat r 0", the loop stops at
    // 6, and the urls start at 7.
    const std::size_t end = pastMatching(tokens, i) - 1;
    for (++i; i + 2 < end; i += 3) {
      const std::string_view kind = tokenText(text, tokens[i]);
      const std::string_view type = tokenText(text, tokens[i + 1]);
      const std::string_view name = tokenText(text, tokens[i + 2]);
      // Events take no value in an interface, but their type is looked up too, so an event of
      // unknown type is also dropped.
      const bool event = kind == "eventIn" || kind == "eventOut";
      const char* value = defaultValue(type);
      // A type VRML97 does not have: Coin would refuse the interface anyway.
      if (!value) continue;
      declaration.interface.append(kind).append(" ").append(type).append(" ").append(name);
      if (!event) declaration.interface.append(" ").append(value);
      declaration.interface += '\n';
    }
    i = end + 1;
  }
  if (i < tokens.size() && tokens[i].kind == TokenKind::String) {
    declaration.urls.push_back(unquoted(tokenText(text, tokens[i++])));
  } else if (i < tokens.size() && tokens[i].kind == TokenKind::Open) {
    // Stops at the first token that is not a string, normally the closing bracket, which the
    // caller's scan then steps over.
    for (++i; i < tokens.size() && tokens[i].kind == TokenKind::String; ++i)
      declaration.urls.push_back(unquoted(tokenText(text, tokens[i])));
  }
  *next = i;
  return declaration;
}

}  // namespace

std::vector<ExternProto> externProtos(std::string_view text) {
  const std::vector<Token> tokens = tokenize(text);
  std::vector<ExternProto> found;
  for (std::size_t i = 0; i < tokens.size();) {
    if (isWord(text, tokens, i, "EXTERNPROTO")) {
      // Resumes after the declaration, so its interface and urls are not scanned again.
      found.push_back(declarationAt(text, tokens, i, &i));
    } else {
      ++i;
    }
  }
  return found;
}

std::vector<std::string> protoNames(std::string_view text) {
  const std::vector<Token> tokens = tokenize(text);
  std::vector<std::string> names;
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Open) ++depth;
    if (tokens[i].kind == TokenKind::Close) --depth;
    // Depth is zero only outside brackets, which leaves out PROTOs nested in another's body.
    if (depth == 0 &&
        (isWord(text, tokens, i, "PROTO") || isWord(text, tokens, i, "EXTERNPROTO")) &&
        i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word)
      names.emplace_back(tokenText(text, tokens[i + 1]));
  }
  return names;
}

ProtoUrl protoUrl(const QString& url, const QString& namingFile) {
  const int hash = url.indexOf(QLatin1Char('#'));
  // "a.wrl#Lamp" gives the resolved a.wrl and "Lamp"; only the first # splits.
  const QString file = hash < 0 ? url : url.left(hash);
  return {file.isEmpty() ? namingFile : resolveUrl(file, namingFile),
          hash < 0 ? std::string() : url.mid(hash + 1).toStdString()};
}

std::string placeholderText(const ExternProto& declaration) {
  return "#VRML V2.0 utf8\nPROTO " + declaration.name + " [\n" + declaration.interface +
         "] { Group {} }\n";
}

int removeInstances(SoNode* root, const std::set<const SoProto*>& placeholders) {
  if (placeholders.empty() || !root) return 0;
  const auto placeholder = [&](SoNode* node) {
    const SoProtoInstance* instance = node ? SoProtoInstance::findProtoInstance(node) : nullptr;
    return instance && placeholders.count(instance->getProtoDefinition()) > 0;
  };
  int removed = 0;
  std::vector<SoNode*> pending{root};
  // Nodes may be shared or, through fields, lead back to themselves: queueing each once ends the
  // walk and keeps a field from being handled twice.
  std::set<SoNode*> seen{root};
  const auto visit = [&](SoNode* node) {
    if (node && seen.insert(node).second) pending.push_back(node);
  };
  while (!pending.empty()) {
    SoNode* node = pending.back();
    pending.pop_back();
    if (const SoChildList* children = node->getChildren()) {
      for (int i = 0; i < children->getLength(); ++i) visit((*children)[i]);
    }
    // Coin keeps the Script's own list of fields private; the container's is public.
    const SoFieldData* fields = static_cast<const SoFieldContainer*>(node)->getFieldData();
    for (int i = 0; fields && i < fields->getNumFields(); ++i) {
      SoField* field = fields->getField(node, i);
      if (field->isOfType(SoMFNode::getClassTypeId())) {
        const auto* list = static_cast<SoMFNode*>(field);
        for (int j = 0; j < list->getNum(); ++j) visit((*list)[j]);
      }
      if (!field->isOfType(SoSFNode::getClassTypeId())) continue;
      auto* single = static_cast<SoSFNode*>(field);
      // Tested before the visit, so an emptied field's old content is not queued from here; any
      // other node is searched in its turn.
      if (placeholder(single->getValue())) {
        single->setValue(nullptr);
        ++removed;
      } else {
        visit(single->getValue());
      }
    }
  }
  return removed;
}

}  // namespace pelorane::coin
