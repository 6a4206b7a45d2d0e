// Coin calls one function for every Script node that has something to run; it hands the call
// to the script's ScriptInstance, which the world showing the node registered.
#pragma once

class SoVRMLScript;

namespace pelorane::coin {

class ScriptInstance;

// Sets Coin's script evaluation callback and what the engines need of the process. Call once,
// after Coin is initialised, before any other thread runs.
void installScripting();

void rememberScript(SoVRMLScript* node, ScriptInstance* instance);
void forgetScript(SoVRMLScript* node);

}  // namespace pelorane::coin
