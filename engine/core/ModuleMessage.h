// How engine modules address each other: module ids, the message record,
// the message ids that the core handles or emits, and the engine's result
// codes. The ids that one module alone handles sit beside that module.
//
// A message is sent (handled at once, in the caller's context) or posted
// (kept by the core until the receiver fetches it on a tick). What the
// parameters hold is fixed per message id by the receiver. A payload that is
// handed over travels with its deleter (MakeOwnedMessage, and the core's
// post and send overloads that take a std::unique_ptr): the receiver's
// OnMessage takes it over, and a message that never reaches a receiver (a
// ring cleared past its limit, a module unloaded or never loaded, a notice
// nobody takes) frees it through that deleter. Payloads without a deleter
// belong to their senders, as a pool block or a static text does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

enum MODULE_ID : int32_t {
  MODULE_ID_CORE = 0,
  MODULE_ID_RESOURCE = 1001,
  MODULE_ID_OBJECT = 1002,
  MODULE_ID_PAINT = 1003,
  MODULE_ID_MUSIC = 1004,
  MODULE_ID_INPUT = 1005,
  // Receives the engine's notices. The program never loads it: the core
  // logs notices posted to it and drops them.
  MODULE_ID_ERROR = 1010,
};

enum MODULE_MSG_ID : int32_t {
  // Notices to MODULE_ID_ERROR.
  MM_NOTICE_ERROR = 1002,           // from the core: int* module id; from modules: an error text (owned or static)
  MM_NOTICE_ID_CLASH = 1003,        // int* module id
  MM_NOTICE_INIT_FAILED = 1004,     // int* module id
  MM_NOTICE_QUEUE_OVERFLOW = 1005,  // the module id itself as pParam1
  MM_NOTICE_SCREEN_DEPTH = 1006,    // none

  // Messages of the core itself (target MODULE_ID_CORE).
  MM_ENABLE_MODULE = 1008,   // int* module id
  MM_DISABLE_MODULE = 1009,  // int* module id
  MM_LOAD_MODULE = 1010,     // IModule*, handed over (post it owned): loaded disabled and guarded
  MM_UNLOAD_MODULE = 1011,   // int* module id

  // ObjectModule's messages that the object model sends.
  MM_REMOVE_OBJECT = 1015,          // CEngineObject*
  MM_DISPATCH_QUEUED_EVENT = 1016,  // pooled ENGINE_EVENT copy
  MM_SEND_EVENT = 1017,             // ENGINE_EVENT*: answers the target's OnEvent result
  MM_POST_EVENT = 1018,             // ENGINE_EVENT*: copied and delivered at the next update
  MM_DISPATCH_INPUT_EVENT = 1020,   // ENGINE_EVENT* made by InputModule
  MM_UPDATE_OBJECT = 1021,          // CEngineObject*

  // InputModule's messages.
  MM_FREE_INPUT_EVENT = 1044,
  MM_INPUT_ON = 1045,
  MM_INPUT_OFF = 1046,
};

// Frees a handed-over first parameter.
using MESSAGE_FREE = void (*)(void* pParam1);

// Both parameters may carry pointers, so both are pointer-sized; target and
// id keep offsets 0 and 4, the first parameter offset 8. The deleter makes
// the record 32 bytes on this 64-bit build (24 before it): a message that is
// dropped must be able to free what it carries, and a pointer-sized field
// is the only place for it. The record never leaves the process.
struct MODULE_MESSAGE {
  int32_t nTargetModule;  // module id, MODULE_ID_CORE for the core
  int32_t nMsg;           // MODULE_MSG_ID or a module's own id
  void* pParam1;
  intptr_t nParam2;
  MESSAGE_FREE pfnFree;  // frees pParam1 when the message is dropped; null: not handed over
};
static_assert(sizeof(MODULE_MESSAGE) == 32, "64-bit layout: two ints, two pointer-sized parameters, the deleter");
static_assert(offsetof(MODULE_MESSAGE, nTargetModule) == 0);
static_assert(offsetof(MODULE_MESSAGE, nMsg) == 4);
static_assert(offsetof(MODULE_MESSAGE, pParam1) == 8);
static_assert(offsetof(MODULE_MESSAGE, nParam2) == 16);
static_assert(offsetof(MODULE_MESSAGE, pfnFree) == 24);

// A message that hands its payload over, with the payload's own deleter
// (which must be stateless: std::default_delete or a deleter type without
// members).
template <typename T, typename D>
MODULE_MESSAGE MakeOwnedMessage(int32_t nTarget, int32_t nMsg, std::unique_ptr<T, D> pPayload, intptr_t nParam2) {
  static_assert(std::is_empty_v<D>, "a message carries a stateless deleter");
  using Pointer = typename std::unique_ptr<T, D>::pointer;
  MESSAGE_FREE pfnFree = [](void* p) { D()(static_cast<Pointer>(p)); };
  return MODULE_MESSAGE{nTarget, nMsg, pPayload.release(), nParam2, pfnFree};
}

// Frees a dropped message's payload when it carries a deleter, then forgets
// it, so a second call does nothing.
inline void FreeMessagePayload(MODULE_MESSAGE* pMessage) {
  if (pMessage->pfnFree && pMessage->pParam1) pMessage->pfnFree(pMessage->pParam1);
  pMessage->pParam1 = nullptr;
  pMessage->pfnFree = nullptr;
}

enum LUMORA_RETURN_CODE : int32_t {
  LUMORA_RETURN_OK = 10000,  // done; also how OnMessage reports a handled message
  LUMORA_RETURN_MODULE_INITIAL_FAILD = -99997,
  LUMORA_RETURN_MODULE_NOT_FOUND = -99998,
  LUMORA_RETURN_MODULE_CRASH = -99999,  // a module with that id is already loaded
};
