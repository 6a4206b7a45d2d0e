// A node as a script holds it: an object whose fields are read and written by name.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

class SoField;
class SoNode;

namespace pelorane::coin {

class ScriptValues;

// A node as scripts hold it; keeps the node alive as long as the engine holds it.
class ScriptNode : public QObject {
  Q_OBJECT
 public:
  ScriptNode(SoNode* node, ScriptValues& values);
  ~ScriptNode() override;
  ScriptNode(const ScriptNode&) = delete;
  ScriptNode& operator=(const ScriptNode&) = delete;

  SoNode* node() const { return node_; }

  // A field, eventIn or eventOut by its VRML name ("set_x" and "x_changed" name "x" too);
  // undefined when the node has none of that name.
  Q_INVOKABLE QJSValue get(const QString& name) const;
  // False when the node has no such field or the value does not fit its type.
  Q_INVOKABLE bool set(const QString& name, const QJSValue& value);
  Q_INVOKABLE QString typeName() const;

  // The node's field, eventIn or eventOut of that VRML name ("set_x" and "x_changed" name "x"
  // too), or nullptr.
  static SoField* fieldNamed(SoNode* node, const QString& name);

 private:
  SoNode* node_;
  ScriptValues& values_;
};

}  // namespace pelorane::coin
