// STRINGTABLE [options] BEGIN id [,] "text" ... END
#include "script.h"

namespace qorrc {

void CompileStringTable(Script& script) {
  uint16_t language = script.Options();
  script.Begin();
  while (!script.AcceptEnd()) {
    Location where = script.Peek().where;
    uint16_t id = script.Word();
    script.AcceptComma();
    script.AddString(language, id, script.Text(), where);
  }
}

}  // namespace qorrc
