#!/usr/bin/env python3
"""The catalogue tool on a copy of the catalogues: where an id lands, that
every other byte stays, what it refuses without writing, and that the build
still reads the result back.

  tests/tools/catalogue_test.py EMBED_TOOL

EMBED_TOOL is the build's wexor_embed_tool, run over the result as the
build runs it.
"""

import importlib.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "catalogue.py")
EMBED_TOOL = None
# The tool too: each test runs the copy in its scratch tree, never the checkout's.
COPIED = ["tools/catalogue.py", "src/plugin/i18n/resources", "src/plugin/i18n/glossary",
          "src/sdk/i18n/resources", "tests/plugin/i18n/catalogues_test.cpp",
          "tests/sdk/i18n/i18n_test.cpp"]
PLUGIN = "src/plugin/i18n/resources"
FRAMEWORK = "src/sdk/i18n/resources"
TRANSLATED = ["de_DE", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"]
# The framework's Japanese catalogue is ja_JP.
FRAMEWORK_TRANSLATED = [l if l != "ja_JA" else "ja_JP" for l in TRANSLATED]

# A run of the tool in which the first call of one function of os sends the
# process a signal: an interrupt at a moment chosen exactly, with no hook in
# the tool. Its arguments: the function's name, the signal's number, how it
# comes, the tool's path and the tool's arguments. It comes "sent", or
# "ignored" and sent, or "late": its Python handler run then, as Python runs
# it for a signal that came just before, between two steps of its own. The
# run sets the signal's disposition itself, since the one it inherits
# (SIGINT ignored in a background job) is the caller's.
SIGNALLED = """
import importlib.util, os, signal, sys
hook, number, how, path, *argv = sys.argv[1:]
number = signal.Signals(int(number))
signal.signal(number, signal.SIG_IGN if how == "ignored" else
              signal.default_int_handler if number == signal.SIGINT else signal.SIG_DFL)
spec = importlib.util.spec_from_file_location("catalogue", path)
tool = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tool)
real = getattr(os, hook)


def signalled(*args):
    setattr(os, hook, real)
    if how == "late":
        signal.getsignal(number)(number, None)
    else:
        os.kill(os.getpid(), number)
    return real(*args)


setattr(os, hook, signalled)
sys.exit(tool.main(argv))
"""

# The tool's functions too, without leaving compiled files in tools/.
sys.dont_write_bytecode = True
spec = importlib.util.spec_from_file_location("catalogue", TOOL)
catalogue = importlib.util.module_from_spec(spec)
spec.loader.exec_module(catalogue)


def entry(entry_id, translation):
    """An entry's bytes in a catalogue file, from the quoted id and
    translation as they stand there."""
    return f'  {{\n    "id": {entry_id},\n    "translation": {translation}\n  }}'.encode()


def without(data, block):
    """The file's bytes without one entry, which must be in it once."""
    for form in (block + b",\n", b",\n" + block):
        if data.count(form) == 1:
            return data.replace(form, b"")
    raise AssertionError(f"not once in the file: {block!r}")


def translations(entry_id, locales=TRANSLATED):
    """Options giving each locale a text of its own with the id's placeholders."""
    return [f"--{locale}=[{locale}] {entry_id}" for locale in locales]


class CatalogueToolTest(unittest.TestCase):
    def setUp(self):
        # The scratch folder is root's alone (mkdtemp's 0700), as a checkout
        # in root's home is: a run as another user that reached into this
        # tree would fail wherever the checkout lives.
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)
        self.root = os.path.join(self.scratch, "tree")
        for path in COPIED:
            source, target = os.path.join(ROOT, path), os.path.join(self.root, path)
            if os.path.isdir(source):
                shutil.copytree(source, target)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy(source, target)
        self.plugin = self.files(PLUGIN)
        self.framework = self.files(FRAMEWORK)

    def files(self, folder, root=None):
        """Every file of the folder by name, leftovers included."""
        folder = os.path.join(root or self.root, folder)
        out = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
        return out

    def tool(self, *args, root=None, user=None, python=sys.executable, wrapper=()):
        """Runs the tool of the tree at `root` (the scratch tree) on that
        tree, from the folder that holds it; `wrapper`, the interpreter's
        arguments before the tool's path, runs it another way."""
        root = root or self.root
        run = subprocess.run([python, *wrapper, os.path.join(root, "tools", "catalogue.py"),
                              "--root", root, *args], capture_output=True, text=True, user=user,
                             cwd=os.path.dirname(root))
        return run.returncode, run.stdout, run.stderr

    def read_only_copy(self):
        """A copy of the scratch tree that every user may read and none but
        root may write, in a folder of its own that all may enter."""
        shared = tempfile.mkdtemp()
        root = os.path.join(shared, "tree")
        shutil.copytree(self.root, root)
        for folder, _, names in os.walk(shared):
            os.chmod(folder, 0o555)
            for name in names:
                os.chmod(os.path.join(folder, name), 0o644)
        os.chmod(shared, 0o755)

        def remove():
            # A user other than root removes nothing from a folder it may not write.
            for folder, _, _ in os.walk(shared):
                os.chmod(folder, 0o755)
            shutil.rmtree(shared)

        self.addCleanup(remove)
        return root

    def assert_built(self, framework=False):
        """The build's own check: the embed tool packs the catalogues, which
        it does only when each reads back byte for byte."""
        out = os.path.join(self.scratch, "embedded")
        os.makedirs(out, exist_ok=True)
        if framework:
            base, names, options = os.path.join(self.root, "src/sdk"), "i18n/resources", []
        else:
            base, names = os.path.join(self.root, "src"), "plugin/i18n/resources"
            options = ["--identity", names + "/en_US.all.json"]
        files = [f"{names}/{n}" for n in sorted(os.listdir(os.path.join(base, names)))]
        run = subprocess.run([EMBED_TOOL, "--catalogues", *options, "probe", out, base, *files],
                             capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))

    def assert_ids_sorted(self, folder):
        for name, data in self.files(folder).items():
            ids = [e["id"].encode() for e in json.loads(data)]
            self.assertEqual(ids, sorted(set(ids)), name)

    def test_an_added_id_lands_in_order_in_all_ten_and_a_removal_takes_it_back(self):
        # Before the first id, among the others and after the last, each
        # with the escapes the catalogues use: tab, quotation mark, backslash,
        # line end, line separator; "<", ">", "&" and other letters as they are.
        added = [
            ("\tfirst of all {{.Name}}", '"\\tfirst of all {{.Name}}"'),
            ('Say "{{.Name}}" <now> & go\\ on\nnext line\u2028é',
             '"Say \\"{{.Name}}\\" <now> & go\\\\ on\\nnext line\\u2028é"'),
            ("überall zuletzt {{.Name}}", '"überall zuletzt {{.Name}}"'),
        ]
        for entry_id, _ in added:
            # Half the translations from a file, half on the command line.
            table = os.path.join(self.scratch, "texts.json")
            with open(table, "w", encoding="utf-8") as f:
                json.dump({l: f"[{l}] {entry_id}" for l in TRANSLATED[:4]}, f)
            status, out, err = self.tool("add", entry_id, "--from", table,
                                         *translations(entry_id, TRANSLATED[4:]))
            self.assertEqual((status, err), (0, ""))
            self.assertEqual(out, f"add: 10 of the 10 catalogues in {PLUGIN} changed\n")
        after = self.files(PLUGIN)
        self.assertEqual(sorted(after), sorted(self.plugin))
        for name, data in after.items():
            locale = name.split(".")[0]
            for _, quoted in added:
                translation = quoted if locale == "en_US" else f'"[{locale}] {quoted[1:]}'
                data = without(data, entry(quoted, translation))
            self.assertEqual(data, self.plugin[name], name)
        self.assert_ids_sorted(PLUGIN)
        self.assert_built()

        for entry_id, _ in added:
            self.assertEqual(self.tool("remove", entry_id)[0], 0)
        self.assertEqual(self.files(PLUGIN), self.plugin)

    def test_a_removal_takes_one_entry_from_every_catalogue_and_names_its_other_mentions(self):
        status, out, err = self.tool("remove", "Gateway")
        self.assertEqual((status, out),
                         (0, f"remove: 10 of the 10 catalogues in {PLUGIN} changed\n"))
        self.assertEqual(err, 'catalogue: note: "Gateway" is still named in SameInSomeLocales() '
                              "of tests/plugin/i18n/catalogues_test.cpp\n")
        for name, data in self.files(PLUGIN).items():
            old = self.plugin[name]
            block = re.search(rb'  \{\n    "id": "Gateway",\n    "translation": "[^"]*"\n  \}',
                              old).group(0)
            self.assertEqual(data, without(old, block), name)
        self.assert_built()

    def test_a_rename_moves_the_entry_and_keeps_every_other_byte(self):
        old_id, new_id = "Create a volume", "Make a volume"
        german = "Einen Datenträger anlegen"
        status, _, err = self.tool("change", old_id, "--to", new_id, "--de_DE=" + german)
        self.assertEqual((status, err), (0, ""))
        after = self.files(PLUGIN)
        for name, data in after.items():
            old = self.plugin[name]
            pattern = rb'  \{\n    "id": "%s",\n    "translation": ("[^"]*")\n  \}'
            kept = re.search(pattern % old_id.encode(), old)
            moved = re.search(pattern % new_id.encode(), data)
            want = f'"{german}"'.encode() if name.startswith("de_DE") else kept.group(1)
            if name.startswith("en_US"):
                want = b'"%s"' % new_id.encode()
            self.assertEqual(moved.group(1), want, name)
            self.assertEqual(without(data, moved.group(0)), without(old, kept.group(0)), name)
        self.assert_ids_sorted(PLUGIN)
        self.assert_built()

    def test_a_changed_translation_rewrites_its_catalogue_alone_in_its_mode(self):
        italian = os.path.join(self.root, PLUGIN, "it_IT.all.json")
        os.chmod(italian, 0o640)
        status, out, _ = self.tool("change", "Create a volume", "--it_IT", "Creare un volume nuovo")
        self.assertEqual((status, out),
                         (0, f"change: 1 of the 10 catalogues in {PLUGIN} changed\n"))
        after = self.files(PLUGIN)
        for name in after:
            if name != "it_IT.all.json":
                self.assertEqual(after[name], self.plugin[name], name)
        self.assertEqual(
            re.sub(rb'("id": "Create a volume",\n    "translation": )"[^"]*"',
                   rb'\1"Creare un volume nuovo"', self.plugin["it_IT.all.json"]),
            after["it_IT.all.json"])
        self.assertEqual(os.stat(italian).st_mode & 0o7777, 0o640)
        self.assert_built()

    def test_an_interrupted_run_removes_what_it_wrote_and_changes_nothing(self):
        entry_id = "Frobnicate"
        cases = [
            # While the temporary files are written (one that came just
            # before the run held them too); once all are, before the first
            # rename; and a signal the run ignores (nohup), which ends nothing.
            ("fsync", signal.SIGTERM, "sent"),
            ("fsync", signal.SIGINT, "late"),
            ("replace", signal.SIGINT, "sent"),
            ("replace", signal.SIGTERM, "sent"),
            ("replace", signal.SIGHUP, "sent"),
            ("replace", signal.SIGHUP, "ignored"),
        ]
        for hook, number, how in cases:
            with self.subTest(hook=hook, signal=number.name, how=how):
                wrapper = ("-c", SIGNALLED, hook, str(int(number)), how)
                run = self.tool("add", entry_id, *translations(entry_id), wrapper=wrapper)
                if how == "ignored":
                    self.assertEqual(run, (0, f"add: 10 of the 10 catalogues in {PLUGIN} changed\n",
                                           ""))
                    self.assertEqual(self.tool("remove", entry_id)[0], 0)
                else:
                    self.assertEqual(run, (-number, "", ""))
                self.assertEqual(self.files(PLUGIN), self.plugin)

    def test_leftovers_of_an_earlier_run_block_nothing_and_are_left_alone(self):
        # Files named as a run's temporary files are, as a SIGKILL leaves
        # them; the tool cannot tell one from a file that a run beside it is
        # still writing, and leaves them.
        leftovers = {".de_DE.all.json.catalogue-tmp": b"[",
                     ".de_DE.all.json.a1b2c3d4.catalogue-tmp": b"[\n"}
        for name, data in leftovers.items():
            with open(os.path.join(self.root, PLUGIN, name), "wb") as f:
                f.write(data)
        status, out, err = self.tool("change", "Create a volume", "--de_DE",
                                     "Einen Datenträger anlegen")
        self.assertEqual((status, out, err),
                         (0, f"change: 1 of the 10 catalogues in {PLUGIN} changed\n", ""))
        after = self.files(PLUGIN)
        self.assertEqual({name: after.pop(name) for name in leftovers}, leftovers)
        self.assertEqual(sorted(after), sorted(self.plugin))
        self.assertNotEqual(after["de_DE.all.json"], self.plugin["de_DE.all.json"])

    def test_refusals_say_why_and_write_nothing(self):
        new = "Frobnicate {{.Name}}"
        table = os.path.join(self.scratch, "texts.json")
        with open(table, "w", encoding="utf-8") as f:
            json.dump({"xx_XX": "x"}, f)
        mismatch = translations(new, TRANSLATED[1:]) + ["--de_DE", "Frobnizieren {{.Nom}}"]
        cases = [
            (["add", new, *translations(new, TRANSLATED[:-1])],
             'no translation of "Frobnicate {{.Name}}" for zh_Hant'),
            (["add", new, *mismatch],
             "de_DE: the placeholders of the translation (.Nom) are not the id's (.Name)"),
            (["add", "%d volumes", *translations("%d volumes", TRANSLATED[1:]),
              "--de_DE", "%s Volumen"],
             "de_DE: the format directives of the translation (%s) are not the id's (%d)"),
            (["add", new, *translations(new, TRANSLATED[1:]), "--de_DE", new],
             "de_DE: the translation is the English text; translate it, or name the id in "
             "SameInSomeLocales() of tests/plugin/i18n/catalogues_test.cpp"),
            (["add", "Attach the volume", *translations("Attach the volume", TRANSLATED[:2]),
              *translations("Attach the volume", TRANSLATED[3:]),
              "--fr_FR", "Connecter le volume"],
             "fr_FR: the glossary fr_FR.json: (?i)(?:dé)?conne(?:ct|x)"),
            (["add", "Create a volume", *translations("Create a volume")],
             '"Create a volume" is already in the catalogues; use "change" to change it'),
            (["add", "Email", *translations("Email")],
             '"Email" is named in AbsentIds() of tests/plugin/i18n/catalogues_test.cpp'),
            (["add", new, "--from", table, *translations(new)], "no catalogue for xx_XX"),
            (["add", new, "--en_US", "Frobnicate it", *translations(new)],
             "unrecognized arguments: --en_US"),
            (["change", "Frobnicate nothing", "--de_DE", "Nichts"],
             '"Frobnicate nothing" is not in the catalogues; use "add" to add it'),
            (["change", "Create a volume", "--to", "Delete a volume"],
             '"Delete a volume" is already in the catalogues'),
            (["change", "Create a volume", "--to", "Create {{.Count}} volumes"],
             "the placeholders of the translation (none) are not the id's (.Count)"),
            (["change", "Create a volume"], 'nothing to change in "Create a volume"'),
            (["remove", "Frobnicate nothing"], '"Frobnicate nothing" is not in the catalogues'),
            (["--framework", "add", "Press {{.Key}}\n",
              *translations("Press {{.Key}}", FRAMEWORK_TRANSLATED)],
             "the line ends of the translation"),
        ]
        for args, message in cases:
            with self.subTest(message):
                status, out, err = self.tool(*args)
                self.assertEqual((status, out), (2, ""))
                self.assertIn(message, err)
                self.assertEqual(self.files(PLUGIN), self.plugin)
                self.assertEqual(self.files(FRAMEWORK), self.framework)

    def test_catalogues_that_do_not_read_back_are_left_alone(self):
        path = os.path.join(self.root, PLUGIN, "ko_KR.all.json")
        with open(path, "ab") as f:
            f.write(b"\n")
        before = self.files(PLUGIN)
        status, _, err = self.tool("remove", "Create a volume")
        self.assertEqual(status, 2)
        self.assertIn("ko_KR.all.json does not read back byte for byte", err)
        self.assertEqual(self.files(PLUGIN), before)

    def test_a_file_that_cannot_be_written_leaves_every_file_as_it_was(self):
        # Root writes anywhere: the tool runs as nobody in a tree it may read
        # but not write, with the system's Python, which nobody may run.
        python = shutil.which("python3", path="/usr/bin:/bin")
        if os.getuid() == 0 and not python:
            self.skipTest("no system python3 for a user other than root")
        root = self.read_only_copy()
        status, out, err = self.tool("remove", "Create a volume", root=root,
                                     python=python or sys.executable,
                                     user=65534 if os.getuid() == 0 else None)
        self.assertEqual((status, out), (1, ""))
        self.assertRegex(err, r"^catalogue: cannot write beside .*: Permission denied; nothing "
                              r"was changed\n$")
        self.assertEqual(self.files(PLUGIN, root), self.plugin)

    def test_the_framework_catalogues_take_the_same_edits(self):
        entry_id = "Press {{.Key}} to go on"
        status, out, err = self.tool("add", "--framework", entry_id,
                                     *translations(entry_id, FRAMEWORK_TRANSLATED))
        self.assertEqual((status, out, err),
                         (0, f"add: 10 of the 10 catalogues in {FRAMEWORK} changed\n", ""))
        self.assert_ids_sorted(FRAMEWORK)
        self.assert_built(framework=True)
        self.assertEqual(self.files(PLUGIN), self.plugin)
        status, _, err = self.tool("--framework", "remove", entry_id)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(self.files(FRAMEWORK), self.framework)
        # The id that a glossary excepts from a rule and the test lets stay English.
        status, _, err = self.tool("--framework", "remove", "Could not read from input: ")
        self.assertEqual(status, 0)
        self.assertEqual(err.splitlines(), [
            'catalogue: note: "Could not read from input: " is still named in SameInSomeLocales() '
            "of tests/sdk/i18n/i18n_test.cpp",
            'catalogue: note: "Could not read from input: " is still excepted from '
            "[\\p{Ll}0-9)'\" \\t][:;!?](?:\\s|$) in src/plugin/i18n/glossary/fr_FR.json"])

    def test_a_glossary_pattern_outside_the_subset_is_left_to_the_test(self):
        path = os.path.join(self.root, "src/plugin/i18n/glossary/de_DE.json")
        with open(path, encoding="utf-8") as f:
            glossary = json.load(f)
        glossary["ruled_out"].append({"pattern": "\\p{Greek}", "use": "Latin"})
        with open(path, "w", encoding="utf-8") as f:
            json.dump(glossary, f)
        status, _, err = self.tool("add", "Frobnicate", *translations("Frobnicate"))
        self.assertEqual(status, 0)
        self.assertEqual(err, "catalogue: note: the glossary pattern \\p{Greek} is outside the "
                              "RE2 subset this tool reads: "
                              "Glossaries.NoCatalogueSaysWhatItsGlossaryRulesOut checks it\n")


class GlossaryPatternTest(unittest.TestCase):
    def test_patterns_match_what_re2_matches(self):
        # RE2's verdicts, where Python's own reading would differ: RE2's \b,
        # \w, \s and \d are ASCII, its "$" without (?m) the very end.
        cases = [
            (r"\bvolume", "évolume", True),
            (r"\Bolume", "évolume", True),
            (r"\w", "é", False),
            (r"\d", "٣", False),
            (r"a\sb", "a\vb", False),
            (r"a\Sb", "a\vb", True),
            ("fin$", "fin\n", False),
            ("(?m)fin$", "fin\nsuite", True),
            (r"[^\n]*\.$", "fin.\n", False),
            (r"x[\s\pZ]+:", "x\u202f:", True),
            (r"[\p{Ll}0-9)]:", "É:", False),
            (r"(?i)[\p{Ll}]:", "É:", True),
            (r"\PL", "abc", False),
            (r"(?i)\bvolumes?\b", "VOLUMES", True),
            ("(?i)n(?:oe|œ)ud", "NŒUD", True),
            ("(?i)k", "\u212a", True),
            ("[]a]", "]", True),
            ("[a&&b]", "&", True),
        ]
        for pattern, text, matches in cases:
            with self.subTest(pattern=pattern, text=text):
                compiled = catalogue.python_pattern(pattern)
                self.assertIsNotNone(compiled)
                self.assertEqual(bool(compiled.search(text)), matches)

    def test_patterns_outside_the_subset_are_not_read(self):
        for pattern in ["(?=x)", r"\1", r"\p{Greek}", r"\pC", "[[:alpha:]]", "(?U)a+", r"\Qa\E",
                        r"\x{41}", "(?i:ab)", "a{,2}", "(?P<n>a)", r"[\S]", r"(?i)[\w]", "[a"]:
            with self.subTest(pattern=pattern):
                self.assertIsNone(catalogue.python_pattern(pattern))

    def test_a_case_blind_rule_on_a_turkish_i_is_left_to_the_test(self):
        rules = [("(?i)ist", "olan", set())]
        self.assertEqual(catalogue.ruled_out(rules, "id", "\u0131st"), ([], ["(?i)ist"]))
        self.assertEqual(catalogue.ruled_out(rules, "id", "IST"),
                         (['(?i)ist (use olan) rules out "IST"'], []))


if __name__ == "__main__":
    EMBED_TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else None
    if not EMBED_TOOL:
        sys.exit("usage: catalogue_test.py EMBED_TOOL")
    unittest.main()
