#pragma once
// One port on the card of an adapter, with its team membership. Its list owns it.
#include "qorpointerarray.h"
#include "qorstring.h"

struct CAdapterPort {
  // The port's provider object path.
  CQorString m_sAdapterPath;
  bool m_bIsTeamed = false;
  // The object path of the port's team; empty when the port is in none.
  CQorString m_sTeamPath;
};

class CAdapterPorts : public CQorPointerArray<CAdapterPort*> {};
