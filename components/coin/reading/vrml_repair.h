// Text surgery on VRML sources, so that a world written for another browser still shows what
// Coin knows: a field or a node type that Coin's parser rejects is blanked out of the text and
// the text is parsed again.
#pragma once

#include <string>

namespace pelorane::coin {

// Blanks the field `name` found on line `line` (1-based, or the nearest line above it) together
// with its value. Newlines are kept, so later line numbers stay true. False when the field was
// not found there.
bool removeField(std::string& text, int line, const std::string& name);

// Blanks every field `name` written directly in a node of type `nodeType` (Coin's name for the
// type, with or without its "VRML" prefix), with its value: one unknown field is usually
// written in many nodes of the same kind. Returns how many were blanked.
int removeFieldEverywhere(std::string& text, const std::string& nodeType, const std::string& name);

// Blanks the node of type `name` found on line `line` (or the nearest line above it), with its
// DEF name and its body. A node that is the whole value of a field becomes NULL. False when
// the node was not found there.
bool removeNode(std::string& text, int line, const std::string& name);

// Blanks `USE name` found on line `line` (or the nearest line above it); where it is a field's
// whole value, NULL stands in its place. False when it was not found there.
bool removeUse(std::string& text, int line, const std::string& name);

// Where the field `name` on line `line` (or the nearest line above it) holds NULL, which a list
// of nodes cannot, writes an empty list instead. False when it does not.
bool emptyListForNull(std::string& text, int line, const std::string& name);

// The type written before the brace of the node in whose body the field `name` stands, found on
// line `line` as removeField finds it; "" when there is none.
std::string enclosingNodeType(const std::string& text, int line, const std::string& name);

}  // namespace pelorane::coin
