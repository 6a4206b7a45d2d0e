// A small VRML97 world read from the test's own text, referenced while the object lives.
#pragma once

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>

namespace pelorane::coin::test {

class WorldText {
 public:
  explicit WorldText(const std::string& body) {
    SoDB::init();
    const std::string text = "#VRML V2.0 utf8\n" + body;
    SoInput input;
    input.setBuffer(text.data(), text.size());
    root_ = SoDB::readAll(&input);
    if (root_) root_->ref();
  }
  ~WorldText() {
    if (root_) root_->unref();
  }
  WorldText(const WorldText&) = delete;
  WorldText& operator=(const WorldText&) = delete;

  SoSeparator* root() const { return root_; }
  static SoNode* named(const char* name) { return SoNode::getByName(name); }

 private:
  SoSeparator* root_ = nullptr;
};

}  // namespace pelorane::coin::test
