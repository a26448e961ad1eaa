#pragma once

namespace engine {

class ComponentRegistry;

// Registers every UI component class under its type name ("Image", "Text", "Button", ...;
// the layout groups also as "VerticalLayoutGroup" and "HorizontalLayoutGroup").
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
