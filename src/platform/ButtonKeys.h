#pragma once
// The keyboard's rule for buttons across the program: Return and the keypad's Enter press the
// focused push or tool button, as Space does. A push button that presses itself on Return (an
// auto-default or default button in a dialog, a message box's) keeps its own handling, and
// every other widget gets Return as before. Held down, a key that presses buttons (Return,
// Enter, Space) presses once: its repeats press no button, toggle no box and answer no
// question, however the window system marks them; they still type into a text box. Any key
// held down as a window, a view or a message box shows answers nothing in it: its repeats are
// dropped until it is let go and pressed again, so a key that pressed Delete does not answer
// the question Delete asks.
class QApplication;

namespace vexal {

// Installs the rule on the application, where it is set up.
void InstallButtonKeys(QApplication& app);

} // namespace vexal
