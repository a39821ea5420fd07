#pragma once

// Names the running program as Brevand, so the desktop application and brevand-cli share one
// preferences file (~/.config/brevand/brevand.ini) and one picture store. Call right after the
// QCoreApplication (or QApplication) is made.
void useBrevandIdentity();
