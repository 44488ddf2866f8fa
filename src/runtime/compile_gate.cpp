#include "runtime/compile_gate.h"

#include "model/lang_string.h"
#include "platform/forms.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"

namespace MoreGlobalFunctions {

// Warnings never refuse; only a finding whose kind is exactly "Error" does.
bool CheckNoProgramErrors() {
    const bool compiled = Compiler::CompileProgram();
    if (compiled && !runtime::errorList().hasError())
        return false;
    platform::MsgBox(GlobalFunctions::GetLangString(4257) + GlobalFunctions::GetLangString(4258),
                     platform::vbInformation);
    return true;
}

} // namespace MoreGlobalFunctions
