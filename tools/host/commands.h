#pragma once
// What the host does for each command of its command line or standard input.
#include <istream>
#include <ostream>

#include "options.h"
#include "wmi_session.h"

namespace qorhost {

class Commands {
 public:
  Commands(WmiSession& session, std::ostream& out, std::ostream& err) : m_session(session), m_out(out), m_err(err) {}

  // Results go to `out`; what the user reads beside them (each query, counts, errors)
  // to `err`, so that the results can be piped. False when the command failed.
  bool Run(const Command& command);
  // Each non-empty line a query; false when any failed.
  bool RunLines(std::istream& in);

 private:
  bool Run(const QueryCommand& command);
  bool Run(const ListAdaptersCommand& command);
  bool Run(const ListDevicesCommand& command);
  bool Failed(const std::wstring& what, HRESULT hr, const std::wstring& description);
  // Results of one command are set apart from the previous command's by an empty line.
  void BeginResult();

  WmiSession& m_session;
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_printedResult = false;
};

}  // namespace qorhost
