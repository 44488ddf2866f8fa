#include "runtime/compile_gate.h"

#include "model/lang_string.h"
#include "platform/forms.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"

namespace runtime {

// Warnings never refuse; only a finding whose kind is exactly "Error" does.
bool CheckNoProgramErrors() {
    const bool compiled = runtime::CompileProgram();
    if (compiled && !runtime::errorList().hasError())
        return false;
    platform::MsgBox(model::GetLangString(4257) + model::GetLangString(4258), platform::vbInformation);
    return true;
}

} // namespace runtime
