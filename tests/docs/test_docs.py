"""The manual page and the bash completion, held to the options the program's --help lists;
the README's first screen, to what the program prints of the example it shows."""

import os
import re
import subprocess
import tempfile
import unittest

KXVALIDATE = os.environ["KXVALIDATE"]
MANPAGE = os.environ["KXVALIDATE_MANPAGE"]
COMPLETION = os.environ["KXVALIDATE_COMPLETION"]
WORD = r"(?<![\w-]){}(?![\w-])"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def help_options():
    """Every option of --help, short and long, from the option column of its lines."""
    text = subprocess.run([KXVALIDATE, "--help"], capture_output=True, text=True,
                          check=True).stdout
    options = set()
    for line in text.splitlines():
        column = re.match(r"\s+(-\S.*?)(\s{2,}|$)", line)
        if column:
            options.update(re.findall(WORD.format(r"--?[A-Za-z][\w-]*"), column.group(1)))
    return options


def man_options():
    """The OPTIONS section of the rendered manual page, on lines that do not break; and
    what groff warned of."""
    done = subprocess.run(["groff", "-man", "-ww", "-Tascii", "-P-cbou", "-rLL=300n", "-rHY=0",
                           MANPAGE], capture_output=True, text=True, check=True)
    section = re.search(r"^OPTIONS\n(.*?)^\S", done.stdout, re.S | re.M)
    return section.group(1) if section else "", done.stderr


def complete(words, cwd):
    """What the completion offers for the last of words, typed after kxvalidate."""
    script = f"""
        source /usr/share/bash-completion/bash_completion
        source "{COMPLETION}"
        COMP_WORDS=(kxvalidate "$@")
        COMP_CWORD=$(( ${{#COMP_WORDS[@]}} - 1 ))
        COMP_LINE="${{COMP_WORDS[*]}}"
        COMP_POINT=${{#COMP_LINE}}
        _kxvalidate kxvalidate "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    env = dict(os.environ, PATH=os.path.dirname(KXVALIDATE) + os.pathsep + os.environ["PATH"])
    out = subprocess.run(["bash", "-c", script, "bash", *words], cwd=cwd, env=env,
                         capture_output=True, text=True, check=True).stdout
    return set(out.split())


class ManPageTest(unittest.TestCase):
    def test_lists_every_option_of_help_and_renders_without_warnings(self):
        options = help_options()
        self.assertGreater(len(options), 5, "no options found in --help")
        section, warnings = man_options()
        self.assertEqual(warnings, "")
        for option in sorted(options):
            with self.subTest(option=option):
                self.assertRegex(section, WORD.format(re.escape(option)))


class CompletionTest(unittest.TestCase):
    def test_completes_options_and_their_values(self):
        long_options = {o for o in help_options() if o.startswith("--")}
        with tempfile.TemporaryDirectory() as cwd:
            for name in ("a.xml", "b.fix"):
                open(os.path.join(cwd, name), "w").close()
            for words, expected in [
                (["--"], long_options),
                (["--fo"], {"--format"}),
                (["--format", ""], {"text", "json", "sarif"}),
                (["--color="], {"auto", "always", "never"}),
                (["--ignore", "KX4"], {"KX4"}),
                (["--format=j"], {"json"}),
                (["-s", ""], {"a.xml"}),
                (["-q", ""], {"a.xml", "b.fix"}),
            ]:
                with self.subTest(words=words):
                    self.assertEqual(complete(words, cwd), expected)


class ReadmeTest(unittest.TestCase):
    def test_first_screen_shows_what_the_example_prints(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        block = re.search(r"^    \$ build/bin/kxvalidate (\S+)\n((?:    .*\n)+)", readme, re.M)
        self.assertIsNotNone(block, "no example run in the README")
        printed = subprocess.run([KXVALIDATE, block[1]], cwd=ROOT, capture_output=True,
                                 text=True).stdout.splitlines()
        for line in block[2].splitlines():
            if line.strip() != "...":
                self.assertIn(line[4:], printed)


if __name__ == "__main__":
    unittest.main()
