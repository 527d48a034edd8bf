#pragma once
// Runs a WQL query against a namespace, taking instances from its provider. A query
// that does not parse, names a property its class lacks, compares a property with a
// constant of another kind or compares an array or an embedded object is
// WBEM_E_INVALID_QUERY; an unknown class of SELECT is WBEM_E_INVALID_CLASS. String
// comparisons are made without regard to case; a null property matches no comparison.
#include <string>
#include <string_view>
#include <vector>

#include "wbem/provider.h"

namespace winplat::wbem {

// *problem, when given, says why a query fails where the query itself is at fault.
HRESULT ExecuteQuery(Namespace& ns, const CallContext& call, std::wstring_view query, std::vector<ObjectRef>& out,
                     std::wstring* problem = nullptr);

// The class a query reads (SELECT) or asks for (ResultClass), to name armed failures by;
// empty when there is none.
std::wstring QueryClass(std::wstring_view query);

}  // namespace winplat::wbem
