// A module for the core's tests: counts what the core does to it, records
// the messages it receives and can be told to fail Init or to throw in its
// update. Its probe outlives it, so a test can see that it was deleted.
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

class FakeModule : public IModule {
 public:
  FakeModule(int nId, std::shared_ptr<ModuleProbe> pProbe, std::string name = "FakeModule")
      : m_nId(nId), m_pProbe(std::move(pProbe)), m_name(std::move(name)) {}
  ~FakeModule() override { m_pProbe->bDeleted = true; }

  int Init() override {
    ++m_pProbe->nInits;
    return m_bInitSucceeds ? 1 : 0;
  }
  int Release() override {
    ++m_pProbe->nReleases;
    return 1;
  }
  int Update() override {
    ++m_pProbe->nUpdates;
    if (m_bThrows) throw std::runtime_error("module fault");
    ProcessMessages();
    if (m_onUpdate) m_onUpdate(*this);
    return 1;
  }
  int GetId() override { return m_nId; }
  const char* GetName() override { return m_name.c_str(); }
  int OnMessage(int nMsg, void*, intptr_t nParam2) override {
    m_pProbe->messages.push_back(nMsg);
    m_pProbe->params.push_back(nParam2);
    if (m_bThrowsOnMessage) throw std::runtime_error("handler fault");
    return m_nAnswer;
  }
  unsigned GetQueueLimit() override { return m_nQueueLimit ? m_nQueueLimit : IModule::GetQueueLimit(); }

  bool m_bInitSucceeds = true;
  bool m_bThrows = false;
  bool m_bThrowsOnMessage = false;
  int m_nAnswer = LUMORA_RETURN_OK;
  unsigned m_nQueueLimit = 0;
  std::function<void(FakeModule&)> m_onUpdate;

 private:
  int m_nId;
  std::shared_ptr<ModuleProbe> m_pProbe;
  std::string m_name;
};
