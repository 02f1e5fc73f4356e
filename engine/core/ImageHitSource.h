// What an object's hit test needs of its image: the image's size and
// whether the drawn image is opaque at a pixel. Image references implement
// it; objects that show an image hand theirs out through
// CEngineObject::GetHitImage.
#pragma once

class IImageHitSource {
 public:
  virtual ~IImageHitSource() = default;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Non-zero where the drawn image is not fully transparent.
  virtual int AlphaHitTest(int x, int y) = 0;
};
