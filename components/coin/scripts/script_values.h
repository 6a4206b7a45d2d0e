// The values of VRML fields as a script sees them, and back: booleans, numbers and strings as
// themselves, vectors, colours and rotations as the SFVec3f, SFColor... objects, nodes as
// objects whose fields are read and written by name, arrays as the MF classes.
#pragma once

#include <QJSValue>
#include <QString>
#include <map>
#include <string>
#include <unordered_map>

class QJSEngine;
class SoField;
class SoNode;

namespace pelorane::coin {

// How a script's value went into a field.
enum class Fit { Done, WrongType, TooLarge };

class ScriptValues {
 public:
  // The most a script hands over in one value: items of an array (its length is checked
  // before any item is read, then the items are read one by one), and characters of all its
  // strings together.
  static constexpr int kMaxItems = 1 << 20;
  static constexpr int kMaxChars = 1 << 24;
  // The bounds in French, for the messages that name them.
  static QString boundsText();

  // `engine` has evaluated the prelude.
  explicit ScriptValues(QJSEngine& engine);
  ScriptValues(const ScriptValues&) = delete;
  ScriptValues& operator=(const ScriptValues&) = delete;

  // Undefined for a field type scripts do not see.
  QJSValue toScript(const SoField& field);
  // Sets the field to a script's value; leaves it unchanged when the value does not fit the
  // field's type or is over the bounds. Reading the value may run the script's code: call it
  // under the script's watchdog.
  Fit fromScript(const QJSValue& value, SoField& field);

  // Sets the field to its type's zero, false or empty value, telling no one: Coin leaves the
  // eventOuts of a Script uninitialised.
  static void clear(SoField& field);

  // The same object each time for the same node.
  QJSValue wrap(SoNode* node);
  static SoNode* unwrap(const QJSValue& value);

  QJSEngine& engine() { return engine_; }
  // The script's class of that name (SFVec3f, MFNode...).
  QJSValue& type(const char* name);

 private:
  QJSEngine& engine_;
  std::unordered_map<SoNode*, QJSValue> wrapped_;
  std::map<std::string, QJSValue, std::less<>> types_;
};

}  // namespace pelorane::coin
