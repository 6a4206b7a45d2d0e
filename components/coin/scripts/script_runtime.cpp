#include "script_runtime.h"

#include <Inventor/VRMLnodes/SoVRMLScript.h>

#include <unordered_map>

#include "script_instance.h"
#include "script_prelude.h"

namespace pelorane::coin {
namespace {

// GUI thread only, as Coin's calls are.
std::unordered_map<SoVRMLScript*, ScriptInstance*>& instances() {
  static std::unordered_map<SoVRMLScript*, ScriptInstance*> known;
  return known;
}

// A script no shown world holds (a thumbnail, a check) does not run.
void evaluate(void*, SoVRMLScript* node) {
  if (const auto found = instances().find(node); found != instances().end())
    found->second->evaluate();
}

}  // namespace

void installScripting() {
  prepareScriptEngines();
  SoVRMLScript::setScriptEvaluateCB(&evaluate, nullptr);
}

void rememberScript(SoVRMLScript* node, ScriptInstance* instance) { instances()[node] = instance; }

void forgetScript(SoVRMLScript* node) { instances().erase(node); }

}  // namespace pelorane::coin
