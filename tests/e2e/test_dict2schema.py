"""End-to-end tests of kxvfix-dict2schema: the bundled schemas are exactly what it makes
of the bundled dictionaries, and what it refuses leaves the output as it was."""

import os
import shlex
import subprocess
import tempfile
import unittest

import bundled

DICT2SCHEMA = os.environ.get("DICT2SCHEMA", "kxvfix-dict2schema")
RUNNER = shlex.split(os.environ.get("KXVALIDATE_RUNNER", ""))
WINDOWS = DICT2SCHEMA.lower().endswith(".exe") and os.name == "posix"


def program_path(path):
    return "Z:" + path.replace("/", "\\") if WINDOWS else path


def run(*args):
    done = subprocess.run(RUNNER + [DICT2SCHEMA] + list(args), capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


class Dict2SchemaTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.dir.name, "out.xml")

    def tearDown(self):
        self.dir.cleanup()

    def test_shipped_schemas_are_what_it_makes(self):
        for name in bundled.BUNDLED:
            with self.subTest(name):
                application, transport = bundled.dictionary_paths(name)
                args = [program_path(application), "-o", program_path(self.out)]
                args += ["--transport", program_path(transport)] if transport else []
                self.assertEqual(run(*args), (0, b"", ""))
                with open(self.out, "rb") as made, open(bundled.schema_path(name), "rb") as shipped:
                    self.assertEqual(made.read(), shipped.read())
        # Without -o, on standard output.
        status, out, _ = run(program_path(bundled.dictionary_paths("FIX40")[0]))
        with open(bundled.schema_path("FIX40"), "rb") as shipped:
            self.assertEqual((status, out), (0, shipped.read()))

    def test_refused_input_leaves_the_output_alone(self):
        not_a_dictionary = os.path.join(self.dir.name, "schema.xml")
        with open(not_a_dictionary, "w") as f:
            f.write("<Specification/>")
        fix50 = program_path(bundled.dictionary_paths("FIX50")[0])
        cases = [
            ([fix50], 1, "needs its session layer's (--transport)"),
            ([program_path(not_a_dictionary)], 1, "the root element is <Specification>, not <fix>"),
            ([program_path(os.path.join(self.dir.name, "none.xml"))], 1, "cannot be opened"),
            ([fix50, "-t", program_path(not_a_dictionary)], 1, "not <fix>"),
            ([], 2, "the following arguments are required: dictionary"),
            ([fix50, "--output"], 2, "expected one argument"),
            ([fix50, "--bogus"], 2, "unrecognized argument: --bogus"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                with open(self.out, "w") as f:
                    f.write("kept")
                got, _, err = run("-o", program_path(self.out), *args)
                self.assertEqual(got, status)
                self.assertIn(message, err)
                with open(self.out) as f:
                    self.assertEqual(f.read(), "kept")


if __name__ == "__main__":
    unittest.main()
