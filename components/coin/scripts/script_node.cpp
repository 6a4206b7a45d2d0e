#include "script_node.h"

#include <Inventor/SbName.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/nodes/SoNode.h>

#include "script_values.h"

namespace pelorane::coin {

ScriptNode::ScriptNode(SoNode* node, ScriptValues& values) : node_(node), values_(values) {
  node_->ref();
}

ScriptNode::~ScriptNode() { node_->unref(); }

SoField* ScriptNode::fieldNamed(SoNode* node, const QString& name) {
  if (SoField* found = node->getField(SbName(name.toUtf8().constData()))) return found;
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
  return found ? values_.toScript(*found) : QJSValue();
}

bool ScriptNode::set(const QString& name, const QJSValue& value) {
  SoField* found = fieldNamed(node_, name);
  return found && values_.fromScript(value, *found);
}

QString ScriptNode::typeName() const {
  QString name = QString::fromLatin1(node_->getTypeId().getName().getString());
  // Coin names its VRML97 nodes VRMLTransform, VRMLScript...
  if (name.startsWith(QLatin1String("VRML"))) name.remove(0, 4);
  return name;
}

}  // namespace pelorane::coin
