#pragma once

namespace zandrel {

// Makes the compiled-in resources reachable and registers the bundled fonts, so that a font asked
// for by its Windows name ("Comic Sans MS", "Arial", "Tahoma", "MS Sans Serif", "Fixedsys") draws
// with its bundled replacement on every machine, and sets the application's style (the platform's, its
// pictures read without loading image plugins the program has no use for) and keeps menu bars in their
// windows. Call once, after the QApplication exists, before any window.
void InitApplicationResources();

}  // namespace zandrel
