#include "model/model_ui.h"

namespace model {

ModelUiHooks& uiHooks() {
    static ModelUiHooks hooks;
    return hooks;
}

} // namespace model

namespace Module1 {

void ApplyModelToUI() {
    if (model::uiHooks().applyModelToUI)
        model::uiHooks().applyModelToUI();
}

} // namespace Module1
