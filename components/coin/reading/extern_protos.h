// EXTERNPROTO declarations as the text writes them, for what Coin does not tell the reader when
// it asks for one: its name, its interface and its line. A declaration whose urls lead nowhere
// the reader may go (a URN, the network, a missing file, a file without such a PROTO) stands
// for a placeholder PROTO with the same interface and an empty body, so that the world around
// it is read; its instances are then taken out of the scene.
#pragma once

#include <QString>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SoNode;
class SoProto;

namespace pelorane::coin {

struct ExternProto {
  std::string name;
  std::vector<std::string> urls;  // as Coin reads them: escapes undone
  // The interface as a PROTO writes it: each field and exposedField with its type's default.
  std::string interface;
  int line = 0;  // of the keyword, 1-based in the text given
};

// Every EXTERNPROTO the text declares, in the order Coin reads them, PROTO bodies included.
std::vector<ExternProto> externProtos(std::string_view text);

// The names of the PROTOs and EXTERNPROTOs declared at the top of the text, in order.
std::vector<std::string> protoNames(std::string_view text);

// Where one url of a declaration leads: the file (the naming file itself for "#name" alone;
// empty for another scheme than file) and the PROTO's name in it (empty: the file's first).
struct ProtoUrl {
  QString path;
  std::string name;
};
ProtoUrl protoUrl(const QString& url, const QString& namingFile);

// VRML97 text declaring a PROTO of the declaration's name and interface whose body is an empty
// Group.
std::string placeholderText(const ExternProto& declaration);

// Takes every instance of `placeholders` out of the scene under `root`: a field holding one
// alone holds NULL; in a list, each stays the empty Group its PROTO makes. Returns how many
// fields were emptied.
int removeInstances(SoNode* root, const std::set<const SoProto*>& placeholders);

}  // namespace pelorane::coin
