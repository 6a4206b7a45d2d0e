/*
 * Gives scripts access to the fields of a Coin node by name. A name is first resolved by
 * fieldNamed(), then ScriptValues converts between the field and the script's value. A missing
 * field gives undefined or false, while a value too large or a failed allocation is raised in the
 * engine as a RangeError.
 */
#include "script_node.h"

#include <Inventor/SbName.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/nodes/SoNode.h>

#include <QJSEngine>
#include <new>

#include "reading/checked_shapes.h"
#include "script_values.h"

namespace pelorane::coin {

ScriptNode::ScriptNode(SoNode* node, ScriptValues& values) : node_(node), values_(values) {
  node_->ref();
}

ScriptNode::~ScriptNode() { node_->unref(); }

SoField* ScriptNode::fieldNamed(SoNode* node, const QString& name) {
  if (SoField* found = node->getField(SbName(name.toUtf8().constData()))) return found;
  // The exact name was tried first, so a field really named "set_x" wins over "x". Otherwise one
  // affix is removed: "set_translation" loses 4 characters, "translation_changed" loses 8, and
  // both look up "translation".
  QString plain = name;
  if (plain.startsWith(QLatin1String("set_")))
    plain.remove(0, 4);
  else if (plain.endsWith(QLatin1String("_changed")))
    plain.chop(8);
  else
    return nullptr;
  return node->getField(SbName(plain.toUtf8().constData()));
}

QJSValue ScriptNode::get(const QString& name) const {
  const SoField* found = fieldNamed(node_, name);
  if (!found) return {};
  try {
    return values_.toScript(*found);
  } catch (const std::bad_alloc&) {
    values_.engine().throwError(QJSValue::RangeError,
                                QStringLiteral("mémoire refusée pour « %1 »").arg(name));
    return {};
  }
}

bool ScriptNode::set(const QString& name, const QJSValue& value) {
  SoField* found = fieldNamed(node_, name);
  if (!found) return false;
  // Called by the engine, which no C++ exception may cross: a refusal is the script's error.
  try {
    switch (values_.fromScript(value, *found)) {
      case Fit::Done:
        return true;
      case Fit::WrongType:
        return false;
      case Fit::TooLarge:
        // throwError() does not leave this function: the script meets the error once the call
        // returns to the engine, so a value must still be returned.
        values_.engine().throwError(QJSValue::RangeError,
                                    QStringLiteral("valeur trop grande pour « %1 » (%2)")
                                        .arg(name, ScriptValues::boundsText()));
        return false;
    }
  } catch (const std::bad_alloc&) {
    values_.engine().throwError(QJSValue::RangeError,
                                QStringLiteral("mémoire refusée pour « %1 »").arg(name));
  }
  return false;
}

QString ScriptNode::typeName() const {
  // "VRMLTransform" gives "Transform"; a name without the prefix is returned whole.
  QString name = QString::fromLatin1(fileType(node_).getName().getString());
  // Coin names its VRML97 nodes VRMLTransform, VRMLScript...
  if (name.startsWith(QLatin1String("VRML"))) name.remove(0, 4);
  return name;
}

}  // namespace pelorane::coin
