// The engine tests' one fake module: counts what the core does to it,
// records the messages it receives and can be told to fail Init, to throw
// in its update or its handler, or to answer messages as a test needs. Its
// probe outlives it, so a test can see that it was deleted.
//
// Messages that hand a payload over (the paint slot's MM_PAINT_BATCH, an
// owned post) hand it to the fake: a test that puts it in such a slot frees
// the payload in m_onMessage.
//
// FakeModuleOf<TInterface> derives from a module interface of the core
// (IObjectModule, IPaintModule, ...), so a fake of a particular module adds
// only that interface's calls; FakeModule is the plain IModule.
#pragma once

#include "engine/core/IModule.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct ModuleProbe {
  int nInits = 0;
  int nReleases = 0;
  int nUpdates = 0;
  bool bDeleted = false;
  std::vector<int> messages;     // message ids in the order OnMessage saw them
  std::vector<intptr_t> params;  // their second parameters
};

template <typename TInterface = IModule>
class FakeModuleOf : public TInterface {
 public:
  explicit FakeModuleOf(int nId, std::shared_ptr<ModuleProbe> pProbe = std::make_shared<ModuleProbe>(),
                        std::string name = "FakeModule")
      : m_nId(nId), m_pProbe(std::move(pProbe)), m_name(std::move(name)) {}
  ~FakeModuleOf() override { m_pProbe->bDeleted = true; }

  int Init() override {
    ++m_pProbe->nInits;
    return m_bInitSucceeds ? 1 : 0;
  }
  int Release() override {
    ++m_pProbe->nReleases;
    return 1;
  }
  // Counts, throws when told to, handles the queued messages, then runs the
  // test's hook.
  int Update() override {
    ++m_pProbe->nUpdates;
    if (m_bThrows) throw std::runtime_error("module fault");
    this->ProcessMessages();
    if (m_onUpdate) m_onUpdate(*this);
    return 1;
  }
  int GetId() override { return m_nId; }
  const char* GetName() override { return m_name.c_str(); }
  // Records the message; answers the hook's result, or m_nAnswer.
  int OnMessage(int nMsg, void* pParam1, intptr_t nParam2) override {
    m_pProbe->messages.push_back(nMsg);
    m_pProbe->params.push_back(nParam2);
    if (m_bThrowsOnMessage) throw std::runtime_error("handler fault");
    return m_onMessage ? m_onMessage(nMsg, pParam1, nParam2) : m_nAnswer;
  }
  unsigned GetQueueLimit() override { return m_nQueueLimit ? m_nQueueLimit : IModule::GetQueueLimit(); }

  ModuleProbe& Probe() { return *m_pProbe; }
  // How often OnMessage saw the message id.
  int CountMessages(int nMsg) const {
    int n = 0;
    for (int m : m_pProbe->messages) n += m == nMsg ? 1 : 0;
    return n;
  }

  bool m_bInitSucceeds = true;
  bool m_bThrows = false;
  bool m_bThrowsOnMessage = false;
  int m_nAnswer = LUMORA_RETURN_OK;
  unsigned m_nQueueLimit = 0;
  std::function<void(FakeModuleOf&)> m_onUpdate;
  std::function<int(int nMsg, void* pParam1, intptr_t nParam2)> m_onMessage;

 private:
  int m_nId;
  std::shared_ptr<ModuleProbe> m_pProbe;
  std::string m_name;
};

using FakeModule = FakeModuleOf<IModule>;
