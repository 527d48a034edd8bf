#include "commands.h"

#include "printer.h"
#include "records.h"
#include "text.h"

namespace qorhost {
namespace {

std::wstring Plural(size_t count, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// The adapter's state as the pages show it, from its AdapterStatus bits.
std::wstring StateText(const std::optional<std::wstring>* status) {
  if (!status || !*status) return L"";
  unsigned long bits = std::wcstoul((*status)->c_str(), nullptr, 10);
  if (bits & 0x4) return L"Hardware missing";
  if (!(bits & 0x2)) return L"Disabled";
  return bits & 0x20 ? L"Connected" : L"Not connected";
}

std::wstring TextOf(const Record& record, const wchar_t* name, const wchar_t* missing = L"") {
  const std::optional<std::wstring>* value = record.Find(name);
  return value && *value ? **value : missing;
}

std::string Hex(HRESULT hr) {
  std::string digits(8, '0');
  unsigned long bits = static_cast<unsigned long>(hr) & 0xFFFFFFFF;
  for (size_t i = digits.size(); i-- > 0; bits >>= 4) digits[i] = "0123456789ABCDEF"[bits & 0xF];
  return "0x" + digits;
}

// The meaning of the results a query can give.
const char* ResultName(HRESULT hr) {
  switch (hr) {
    case WBEM_E_INVALID_QUERY:
      return " (the query is not valid WQL for these classes)";
    case WBEM_E_INVALID_CLASS:
      return " (no such class)";
    case WBEM_E_NOT_FOUND:
      return " (no such object)";
    case WBEM_E_INVALID_OBJECT_PATH:
      return " (the object path is not valid)";
    case WBEM_E_INVALID_QUERY_TYPE:
      return " (not a WQL query)";
    default:
      return "";
  }
}

std::wstring Trimmed(const std::wstring& line) {
  size_t first = line.find_first_not_of(L" \t\r");
  if (first == std::wstring::npos) return L"";
  return line.substr(first, line.find_last_not_of(L" \t\r") - first + 1);
}

}  // namespace

bool Commands::Run(const Command& command) {
  return std::visit([this](const auto& c) { return Run(c); }, command);
}

bool Commands::RunLines(std::istream& in) {
  bool ok = true;
  std::string line;
  while (std::getline(in, line)) {
    std::wstring wql = Trimmed(Wide(line));
    if (!wql.empty()) ok = Run(QueryCommand{wql}) && ok;
  }
  return ok;
}

bool Commands::Failed(const std::wstring& what, HRESULT hr) {
  m_err << "qorhost: " << Utf8(what) << ": failed with " << Hex(hr) << ResultName(hr) << '\n';
  return false;
}

bool Commands::Run(const QueryCommand& command) {
  std::vector<ATL::CComPtr<IWbemClassObject>> objects;
  m_out << "> " << Utf8(command.wql) << '\n';
  if (HRESULT hr = m_session.Query(command.wql, objects); FAILED(hr)) return Failed(command.wql, hr);
  std::vector<Record> records;
  for (const auto& object : objects) records.push_back(RecordOf(object));
  PrintRecords(m_out, records);
  m_out << Utf8(Plural(records.size(), L"instance", L"instances")) << "\n\n";
  return true;
}

bool Commands::Run(const ListAdaptersCommand&) {
  const std::wstring wql = L"SELECT * FROM Sulan_PhysicalEthernetAdapter";
  std::vector<ATL::CComPtr<IWbemClassObject>> objects;
  if (HRESULT hr = m_session.Query(wql, objects); FAILED(hr)) return Failed(wql, hr);
  std::vector<Row> rows;
  for (const auto& object : objects) {
    Record adapter = RecordOf(object);
    rows.push_back({TextOf(adapter, L"Name"), TextOf(adapter, L"DeviceID"), TextOf(adapter, L"SlotID"),
                    TextOf(adapter, L"PortNumber"), TextOf(adapter, L"PartitionNumber", L"-"),
                    StateText(adapter.Find(L"AdapterStatus")), TextOf(adapter, L"SpeedString")});
  }
  m_out << Utf8(L"Adapters in " + m_session.Namespace()) << "\n\n";
  PrintTable(m_out, {L"Name", L"DeviceID", L"Slot", L"Port", L"Partition", L"State", L"Speed"}, rows);
  m_out << '\n' << Utf8(Plural(rows.size(), L"adapter", L"adapters")) << '\n';
  return true;
}

}  // namespace qorhost
