// What the game connection asks of the running application. The
// application layer sits above the network layer, so the connection knows
// it only through this interface; the application implements it and hands
// it to its connection (SetGameApp).
#pragma once

#include <cstdint>

class IGameConnectionHost {
 public:
  virtual ~IGameConnectionHost() = default;

  // A busy indication for the length of a blocking call.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  virtual int32_t GetMyUserId() = 0;
};
