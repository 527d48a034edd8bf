/*
 * Carries out the host's listing commands: a WQL query, the adapters and the network devices. Each
 * command gathers its rows first and prints them afterwards, since column widths depend on all of
 * them. Results go to m_out, while headings, counts and failures go to m_err, so redirected output
 * holds nothing but results. A failed query makes its command return false; an empty result counts
 * as success.
 */
#include "commands.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "devices.h"
#include "printer.h"
#include "records.h"
#include "text.h"

namespace qorhost {
namespace {

// What fits an 80-column terminal without wrapping.
constexpr size_t kTerminalColumns = 79;
constexpr size_t kGap = 2;

std::wstring Plural(size_t count, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// A property that is absent and one that is present but null both give the missing text.
std::wstring TextOf(const Record& record, const wchar_t* name, const wchar_t* missing = L"") {
  const std::optional<std::wstring>* value = record.Find(name);
  return value && *value ? **value : missing;
}

// The provider counts a card's ports from 0; their labels, and the sample machine's
// README, from 1.
std::wstring PortText(const Record& record) {
  // "0" becomes "1"; a text that does not begin with a digit, the empty one included, is returned
  // as it is.
  std::wstring port = TextOf(record, L"PortNumber");
  if (port.empty() || !std::iswdigit(static_cast<wint_t>(port[0]))) return port;
  return std::to_wstring(std::wcstoul(port.c_str(), nullptr, 10) + 1);
}

// "1" for port 1, "1.2" for its second partition: one narrow column for both.
std::wstring PortAndPartition(const Record& record) {
  // A partition of -1 is treated like none at all, so only the port is shown.
  std::wstring partition = TextOf(record, L"PartitionNumber");
  return PortText(record) + (partition.empty() || partition == L"-1" ? L"" : L"." + partition);
}

// The meaning of the results a query can give, when WMI says nothing more.
const char* ResultName(HRESULT hr) {
  switch (hr) {
    case WBEM_E_INVALID_QUERY:
      return "the query is not valid WQL for these classes";
    case WBEM_E_INVALID_CLASS:
      return "no such class";
    case WBEM_E_NOT_FOUND:
      return "no such object";
    case WBEM_E_INVALID_OBJECT_PATH:
      return "the object path is not valid";
    case WBEM_E_INVALID_QUERY_TYPE:
      return "not a WQL query";
    default:
      return "failed";
  }
}

// Only the text is put in upper case, so the word must be given in capitals. A letter or digit
// right after it rules out a match: FROMAGE is not FROM.
bool StartsWithWord(const std::wstring& text, size_t at, const wchar_t* word) {
  size_t length = std::wcslen(word);
  if (text.size() < at + length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::towupper(static_cast<wint_t>(text[at + i])) != static_cast<wint_t>(word[i])) return false;
  return text.size() == at + length || !std::iswalnum(static_cast<wint_t>(text[at + length]));
}

// The property list of "SELECT a, b FROM ...", in its order; empty for * and for any
// other query.
Row SelectList(const std::wstring& wql) {
  // For "SELECT a, b FROM X" the FROM is found at 12, the list is the six characters from 6 on, "
  // a, b ", and the names are a and b. The blank required before FROM keeps a name that merely
  // ends in it from matching.
  if (!StartsWithWord(wql, 0, L"SELECT")) return {};
  size_t from = std::wstring::npos;
  for (size_t i = 6; i < wql.size() && from == std::wstring::npos; ++i)
    if (std::iswspace(static_cast<wint_t>(wql[i - 1])) && StartsWithWord(wql, i, L"FROM")) from = i;
  if (from == std::wstring::npos) return {};
  Row names;
  std::wstring list = wql.substr(6, from - 6);
  // The bound includes list.size() so that an empty name after a last comma is still seen and the
  // whole list given up. Without a further comma, start ends up one past the size and the loop
  // stops.
  for (size_t start = 0; start <= list.size();) {
    size_t comma = std::min(list.find(L',', start), list.size());
    std::wstring name = Trimmed(list.substr(start, comma - start));
    if (name.empty() || name == L"*") return {};
    names.push_back(name);
    start = comma + 1;
  }
  return names;
}

// The words every name begins with (the maker's name, mostly) say nothing in a list of
// the maker's adapters; they go when the table is too wide.
size_t SharedLeadingWords(const std::vector<Row>& rows) {
  if (rows.size() < 2) return 0;
  const std::wstring& first = rows[0][0];
  // Starting from the last blank of the first name keeps that name's last word out of the cut.
  // "Fast Card A" and "Fast Link C" agree for 5 characters, the last blank within them is at 4,
  // and 5 characters go, leaving "Card A" and "Link C".
  size_t shared = first.rfind(L' ');
  if (shared == std::wstring::npos) return 0;
  for (const Row& row : rows) {
    const std::wstring& name = row[0];
    size_t same = 0;
    while (same < shared && same < name.size() && name[same] == first[same]) ++same;
    shared = first.rfind(L' ', same);
    if (shared == std::wstring::npos || same < shared) return 0;
  }
  return shared + 1;
}

// Every row needs at least as many cells as there are headers, since cells are indexed by the
// header's column.
size_t TableWidth(const Row& headers, const std::vector<Row>& rows) {
  size_t total = 0;
  for (size_t column = 0; column < headers.size(); ++column) {
    size_t width = headers[column].size();
    for (const Row& row : rows) width = std::max(width, row[column].size());
    total += width + (column ? kGap : 0);
  }
  return total;
}

// Narrows the first column to fit: shared leading words go first, then the middle of
// the longest names, whose ends tell the adapters apart.
void FitNames(const Row& headers, std::vector<Row>& rows) {
  if (TableWidth(headers, rows) <= kTerminalColumns) return;
  if (size_t shared = SharedLeadingWords(rows))
    for (Row& row : rows) row[0].erase(0, shared);
  size_t total = TableWidth(headers, rows);
  if (total <= kTerminalColumns) return;
  size_t widest = headers[0].size();
  for (const Row& row : rows) widest = std::max(widest, row[0].size());
  // The first column gives up the table's excess, but keeps at least four characters more than its
  // header. With a widest name of 50 in a table of 90, the excess is 11 and the room 39: 19
  // characters from the front, the two dots and 18 from the end.
  size_t room = std::max(headers[0].size() + 4, widest - (total - kTerminalColumns));
  for (Row& row : rows) {
    std::wstring& name = row[0];
    if (name.size() <= room) continue;
    size_t keepEnd = (room - 2) / 2;
    name = name.substr(0, room - 2 - keepEnd) + L".." + name.substr(name.size() - keepEnd);
  }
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
    // Run stands before ok so that the remaining queries still run after one has failed; the other
    // order would skip them.
    if (!wql.empty()) ok = Run(QueryCommand{wql}) && ok;
  }
  return ok;
}

// Returns false in every case, so a command can report and end in one statement.
bool Commands::Failed(const std::wstring& what, HRESULT hr, const std::wstring& description) {
  std::string why = description.empty() ? ResultName(hr) : Utf8(description);
  m_err << "qorhost: " << Utf8(what) << ": " << why << " (" << Hex(static_cast<unsigned long>(hr)) << ")\n";
  return false;
}

// Puts a blank line between results but none before the first. Call it only when something will be
// printed, or a stray blank line appears.
void Commands::BeginResult() {
  if (m_printedResult) m_out << '\n';
  m_printedResult = true;
}

bool Commands::Run(const QueryCommand& command) {
  std::vector<ATL::CComPtr<IWbemClassObject>> objects;
  m_err << "> " << Utf8(command.wql) << '\n';
  std::wstring description;
  if (HRESULT hr = m_session.Query(command.wql, objects, &description); FAILED(hr))
    return Failed(command.wql, hr, description);
  std::vector<Record> records;
  for (const auto& object : objects) records.push_back(RecordOf(object));
  if (!records.empty()) {
    BeginResult();
    PrintRecords(m_out, records, SelectList(command.wql));
  }
  m_err << Utf8(Plural(records.size(), L"instance", L"instances")) << '\n';
  return true;
}

bool Commands::Run(const ListAdaptersCommand& command) {
  const std::wstring wql = L"SELECT * FROM Sulan_PhysicalEthernetAdapter";
  std::vector<ATL::CComPtr<IWbemClassObject>> objects;
  std::wstring description;
  if (HRESULT hr = m_session.Query(wql, objects, &description); FAILED(hr)) return Failed(wql, hr, description);
  std::vector<Row> rows;
  for (const auto& object : objects) {
    Record adapter = RecordOf(object);
    std::wstring guid = TextOf(adapter, L"DeviceID");
    const std::optional<std::wstring>* status = adapter.Find(L"AdapterStatus");
    // A missing status property leaves the state empty, while a null one is still passed on for
    // AdapterStateText to word.
    std::wstring state = status ? AdapterStateText(*status) : L"";
    // A speed is a link's: without one the state says it all.
    std::wstring speed = state == L"Connected" ? TextOf(adapter, L"SpeedString") : L"-";
    if (command.wide)
      rows.push_back({TextOf(adapter, L"Name"), ConnectionName(guid), guid, TextOf(adapter, L"SlotID"),
                      PortText(adapter), TextOf(adapter, L"PartitionNumber", L"-"), state, speed});
    else
      rows.push_back({TextOf(adapter, L"Name"), ConnectionName(guid), PortAndPartition(adapter), state, speed});
  }
  m_err << Utf8(L"Adapters in " + m_session.Namespace()) << '\n';
  // The headers must keep the order and number of the cells pushed above for the same form.
  Row headers = command.wide ? Row{L"Name", L"Connection", L"DeviceID", L"Slot", L"Port", L"Partition", L"State",
                                   L"Speed"}
                             : Row{L"Name", L"Connection", L"Port", L"State", L"Speed"};
  // The wide form is left at full length, so its names and ids can be copied whole.
  if (!command.wide) FitNames(headers, rows);
  if (!rows.empty()) {
    BeginResult();
    PrintTable(m_out, headers, rows);
  }
  m_err << Utf8(Plural(rows.size(), L"adapter", L"adapters")) << '\n';
  return true;
}

bool Commands::Run(const ListDevicesCommand& command) {
  std::vector<Row> rows;
  for (const Device& device : NetworkDevices(m_session)) {
    // The instance ID is added last, matching its header below; the first four cells serve both
    // forms.
    rows.push_back({device.name, device.kind, device.state, device.connection});
    if (command.wide) rows.back().push_back(device.instanceId);
  }
  m_err << "Network devices\n";
  Row headers{L"Name", L"Kind", L"State", L"Connection"};
  if (command.wide)
    headers.push_back(L"Instance ID");
  else
    FitNames(headers, rows);
  if (!rows.empty()) {
    BeginResult();
    PrintTable(m_out, headers, rows);
  }
  m_err << Utf8(Plural(rows.size(), L"device", L"devices")) << '\n';
  return true;
}

}  // namespace qorhost
