"""Tests of layering_check on real temporary trees: each kind of include the layering forbids is
reported with its file, line and reason; the includes a module may make are not."""
import os
import tempfile
import unittest

import layering_check as check

QT_CORE = {"QString", "QObject", "QtCore", "QLockFile"}


class LayeringCheckTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.app = self.temp.name
        for folder in ("model", "journal", "engine/internal", "store", "ui", "cli"):
            os.makedirs(os.path.join(self.app, folder))

    def tearDown(self):
        self.temp.cleanup()

    def refusals_of(self, relative_path, include_line):
        path = os.path.join(self.app, relative_path)
        with open(path, "w", encoding="utf-8") as source:
            source.write("#pragma once\n\n" + include_line + "\n")
        return check.refusals(self.app, QT_CORE)

    def test_forbidden_includes_are_reported_with_their_reason(self):
        cases = [
            ("model/a.h", '#include "engine/kz_brevand.h"', "app/model may not include app/engine"),
            ("model/a.cpp", '#include "store/brv_store.h"',
             "app/model may not include app/store"),
            ("model/a.h", '#include "journal/batch_record.h"',
             "app/model may not include app/journal"),
            ("journal/a.cpp", '#include "engine/batch_result.h"',
             "app/journal may not include app/engine"),
            ("journal/a.h", '#include "store/brv_store.h"',
             "app/journal may not include app/store"),
            ("journal/a.h", '#include "model/brv_workflow.h"',
             "app/journal may not include app/model"),
            ("engine/a.cpp", '#include "store/brv_store.h"',
             "app/engine may not include app/store"),
            ("engine/internal/a.h", '#include "ui/main_window.h"',
             "app/engine may not include app/ui"),
            ("store/a.cpp", '#include "cli/usage_error.h"', "app/store may not include app/cli"),
            ("engine/a.h", "#include <QWidget>", "not a Qt Core header"),
            ("model/a.h", "#include <QPixmap>", "not a Qt Core header"),
            ("store/a.cpp", "#include <QtWidgets>", "not a Qt Core header"),
            ("journal/a.cpp", "#include <QtGui/QImage>", "a header of QtGui"),
            ("model/a.cpp", '#include "vistrel/kz_button.h"', "a header of the interface kit"),
            ("model/a.h", '#include "vistrel/kz_left_side_itemable.h"',
             "a header of the interface kit"),
            ("model/a.h", '#include "vistrel/kz_color.h"', "a header of the interface kit"),
            ("model/a.h", "#include <vistrel/kz_color.h>", "a header of the interface kit"),
            ("store/a.cpp", '#include "vistrel/kz_alert_presenter.h"',
             "a header of the interface kit"),
        ]
        for relative_path, include_line, reason in cases:
            with self.subTest(file=relative_path, include=include_line):
                found = self.refusals_of(relative_path, include_line)
                name = include_line.split(None, 1)[1][1:-1]
                path = os.path.join(self.app, relative_path)
                self.assertEqual(found, [f"{path}:3: {name}: {reason}"])
                os.remove(path)

    def test_allowed_includes_are_not_reported(self):
        cases = [
            ("model/a.h", '#include "model/folder_name.h"'),
            ("model/a.cpp", '#include "corvella/json.h"'),
            ("journal/a.cpp", "#include <sys/stat.h>"),
            ("engine/a.cpp", '#include "journal/batch_record.h"'),
            ("engine/internal/a.h", '#include "model/brv_workflow.h"'),
            ("store/a.cpp", '#include "engine/kz_brevand.h"'),
            ("store/a.h", "#include <QObject>"),
            ("store/a.cpp", "#include <QtCore/QLockFile>"),
            ("engine/a.cpp", "#include <QtCore>"),
            ("engine/a.cpp", "#include <optional>"),
        ]
        for relative_path, include_line in cases:
            with self.subTest(file=relative_path, include=include_line):
                self.assertEqual(self.refusals_of(relative_path, include_line), [])

    def test_files_of_other_kinds_and_folders_above_are_not_read(self):
        self.refusals_of("model/notes.txt", '#include "engine/kz_brevand.h"')
        self.refusals_of("ui/view.cpp", "#include <QWidget>")
        self.assertEqual(check.refusals(self.app, QT_CORE), [])

    def test_the_program_exits_1_on_a_refusal_and_0_without(self):
        qt_dir = os.path.join(self.app, "qt_core")
        os.makedirs(qt_dir)
        open(os.path.join(qt_dir, "QString"), "w").close()
        arguments = ["--app", self.app, "--qt-core-dir", qt_dir]
        self.refusals_of("model/a.h", "#include <QString>")
        self.assertEqual(check.main(arguments), 0)
        self.refusals_of("model/b.h", "#include <QImage>")
        self.assertEqual(check.main(arguments), 1)

    def test_the_program_refuses_to_pass_without_qt_core_headers(self):
        arguments = ["--app", self.app, "--qt-core-dir", os.path.join(self.app, "missing")]
        self.assertEqual(check.main(arguments), 1)


if __name__ == "__main__":
    unittest.main()
