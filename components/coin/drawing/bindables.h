// The nodes of which one of each kind is in force at a time: Background, Fog, NavigationInfo
// and Viewpoint. Which one is bound lives in the node itself, in its isBound eventOut, so that
// routes and scripts see it. The bound Background and Fog act on the whole world, wherever they
// stand in it, through a node put before the world (newBoundEnvironment), and nowhere else:
// Coin draws every Background it meets, the last one over the others, and scopes a Fog to its
// group.
#pragma once

#include <optional>
#include <vector>

class SoNode;
class SoSFBool;

namespace pelorane::coin {

enum class Bindable { Background, Fog, NavigationInfo, Viewpoint };

struct BindableNode {
  SoNode* node;
  Bindable kind;
  bool inInline;  // read from an Inline part: never bound at the start
};

// Every bindable node under `root`, each once, in the order of the file, those of the world's
// own files first.
std::vector<BindableNode> findBindables(SoNode* root);

std::optional<Bindable> bindableKind(const SoNode* node);

// The node's isBound eventOut and set_bind eventIn.
SoSFBool* isBoundField(SoNode* node);
SoSFBool* setBindField(SoNode* node);
bool isBound(SoNode* node);

// The node of each kind bound at the start: the first of the world's own files.
SoNode* firstOf(const std::vector<BindableNode>& found, Bindable kind);

// Binds the first node of each kind, as a browser does once it has read a world: their isBound
// becomes TRUE (sent to what is routed from it), every other node's FALSE.
void bindFirst(const std::vector<BindableNode>& found);

// The node of `kind` whose isBound is TRUE, or nullptr.
SoNode* boundOf(const std::vector<BindableNode>& found, Bindable kind);

// Whether the bound NavigationInfo asks for the headlight (it does when none is bound).
bool headlightWanted(const std::vector<BindableNode>& found);

// From now on the Background and Fog nodes Coin makes (reading a world, copying a PROTO) act
// only through a bound environment node. Once, after Coin is initialised, before any world is
// read.
void installBindableNodes();

// A new node to put before `world`, after the camera: it draws the bound Background, behind
// everything, and applies the bound Fog to all that follows; a VRML97 world is lit by its
// lights alone, without the light Coin gives every surface.
SoNode* newBoundEnvironment(SoNode* world, const std::vector<BindableNode>& found);

}  // namespace pelorane::coin
