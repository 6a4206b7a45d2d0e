// ElevationGrid nodes coloured face by face (colorPerVertex FALSE). Coin picks each face's colour
// by the index of one of its corners instead of the face's place in the grid, past the colours
// given, so a 3 x 2 grid with two colours is drawn with no colour at all. Such a grid is drawn
// as the face set it stands for: one quadrilateral a cell, row after row, the i-th coloured by
// the i-th colour.
#pragma once

#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>

class SoNode;
class SoVRMLCoordinate;
class SoVRMLIndexedFaceSet;
class SoVRMLTextureCoordinate;

namespace pelorane::coin {

// The ElevationGrid Coin makes once installElevationGrid() has run: it keeps Coin's type, and
// draws itself as its face set while its colours go face by face. Other overrides of the type
// (the reader's checked shapes) derive from it, so that both hold.
class FaceColouredGrid : public SoVRMLElevationGrid {
 public:
  FaceColouredGrid();
  void GLRender(SoGLRenderAction* action) override;
  void notify(SoNotList* list) override;
  // The face set, brought up to date with the grid; nullptr when the grid has no face.
  SoVRMLIndexedFaceSet* faceSet();

 protected:
  ~FaceColouredGrid() override;

 private:
  void makePoints();

  SoVRMLIndexedFaceSet* faces_;
  SoVRMLCoordinate* coordinate_ = nullptr;
  SoVRMLTextureCoordinate* ownTexCoord_ = nullptr;
  bool pointsStale_ = true;
};

// From now on the ElevationGrid nodes Coin makes (reading a world, copying a PROTO) draw their
// per-face colours in the grid's order. Once, after Coin is initialised, before any world is
// read.
void installElevationGrid();

// The face set `grid` (an ElevationGrid) is drawn as while its colours go face by face, or
// nullptr when Coin draws it itself. For tests.
SoNode* faceSetOf(SoNode* grid);

}  // namespace pelorane::coin
