#!/usr/bin/env python3
"""Adds, changes or removes a message id in the ten message catalogues.

  tools/catalogue.py add ID --de_DE TEXT --es_ES TEXT ... [--from FILE]
  tools/catalogue.py change ID [--to NEW_ID] [--LOCALE TEXT ...] [--from FILE]
  tools/catalogue.py remove ID

Options for every command: --framework works on the framework's catalogues
(src/sdk/i18n/resources) instead of the plugin's (src/plugin/i18n/resources);
--root DIR on the tree at DIR instead of this checkout.

The translations come as --LOCALE TEXT (--de_DE=TEXT when TEXT starts with
"-") or in FILE, a JSON object of locale and text; en_US is never given, the
id being its own English text. "add" needs every translated locale; "change"
takes a new id (--to, the translations kept unless given), new translations,
or both. Each catalogue stays in byte order of its ids and written as the
build reads it back, byte for byte; every entry that is not changed keeps its
bytes.

Before writing, the tool checks what the catalogue tests check of the entry:
the translation's placeholders (and, in the plugin's catalogues, its format
directives; in the framework's, its line ends) are the id's; a translation is
not the English text unless the catalogue test names the id among those that
may be (SameInSomeLocales()); an id the plugin's test keeps untranslated
(AbsentIds()) is not added; and no translation says what its locale's glossary
(src/plugin/i18n/glossary) rules out. The glossary patterns are RE2's; the
tool reads those written in a subset it translates to Python (flags at the
start, classes, \\b \\s \\w \\d, \\pX and \\p{Xx} categories, groups,
repeats) and leaves any other to the test
Glossaries.NoCatalogueSaysWhatItsGlossaryRulesOut, saying so. Whether some
code translates the id is left to Catalogues.HoldEveryIdTheCodeTranslatesAndNoOther.

Refuses with status 2, writing nothing, a missing or unknown locale, a
placeholder mismatch, a failed check, an id that exists on "add" or is absent
on "change" and "remove", and catalogues that do not read back as they are
written or do not hold the same sorted ids. Writes every file or none: exits 1,
having changed nothing, when one cannot be written. An interrupt, a termination
or a hang-up while it writes ends the run by that signal with the files as they
were (all written if it comes during the last rename) and none of its temporary
files left; each run names those files its own way, so that one a SIGKILL left
(.LOCALE.all.json.*.catalogue-tmp) stands in no later run's way.
"""

import argparse
import bisect
import collections
import contextlib
import dataclasses
import functools
import itertools
import json
import os
import re
import signal
import sys
import tempfile
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGLISH = "en_US"
SUFFIX = ".all.json"
GLOSSARY_FOLDER = "src/plugin/i18n/glossary"
GLOSSARY_TEST = "Glossaries.NoCatalogueSaysWhatItsGlossaryRulesOut"


class Refusal(Exception):
    """A request the tool turns down, with the text the user sees."""


class Interrupted(Exception):
    """A signal that ends the run came while the files were written."""


# Placeholders and format directives as the catalogue tests find them.
PLACEHOLDER = re.compile(r"\{\{[\t\n\f\r ]*(\.[0-9A-Za-z_]*)[\t\n\f\r ]*\}\}")
DIRECTIVE = re.compile(r"%[-+# 0]*[0-9]*(?:\.[0-9]+)?[a-zA-Z%]")
# What the glossary rules do not read: placeholders, directives, flag names.
VERBATIM = re.compile(
    r"\{\{[^}]*\}\}|%[-+# 0]*[0-9]*(?:\.[0-9]+)?[a-zA-Z%]|--[A-Za-z0-9]+(?:-[A-Za-z0-9]+)*")


def plugin_marks(text):
    return {"placeholders": collections.Counter(m.group(1) for m in PLACEHOLDER.finditer(text)),
            "format directives": collections.Counter(DIRECTIVE.findall(text))}


def framework_marks(text):
    found = collections.Counter()
    start = text.find("{{")
    while start != -1:
        end = text.find("}}", start)
        found[text[start:] if end == -1 else text[start:end + 2]] += 1
        start = text.find("{{", start + 2)
    return {"placeholders": found, "line ends": collections.Counter({"\\n": text.count("\n")})}


@dataclasses.dataclass
class CatalogueSet:
    folder: str
    test: str  # the catalogue test, whose id lists the checks read
    marks: object  # text -> {what: Counter}, equal for an id and its translations
    absent_ids: bool  # whether the test keeps a list of ids never in the catalogues
    glossary_names: dict  # locale -> its glossary's name where they differ


SETS = {
    "plugin": CatalogueSet("src/plugin/i18n/resources", "tests/plugin/i18n/catalogues_test.cpp",
                           plugin_marks, True, {}),
    "framework": CatalogueSet("src/sdk/i18n/resources", "tests/sdk/i18n/i18n_test.cpp",
                              framework_marks, False, {"ja_JP": "ja_JA"}),
}

# ---------------------------------------------------------------------------
# The catalogue file, written as sdk::i18n::CatalogueFile writes it.


ESCAPED = re.compile("[\x00-\x1f\"\\\\\u2028\u2029\ud800-\udfff]")
ESCAPES = {'"': '\\"', "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t"}


def escape(match):
    c = match.group(0)
    if "\ud800" <= c <= "\udfff":
        raise Refusal("a lone surrogate (U+%04X) is no text a catalogue can hold" % ord(c))
    return ESCAPES.get(c) or "\\u%04x" % ord(c)


def quoted(text):
    return '"' + ESCAPED.sub(escape, text) + '"'


def catalogue_file(entries):
    if not entries:
        return b"[]"
    items = ['  {\n    "id": %s,\n    "translation": %s\n  }' % (quoted(i), quoted(t))
             for i, t in entries]
    return ("[\n" + ",\n".join(items) + "\n]").encode("utf-8")


def read_catalogue(path):
    """The (id, translation) pairs of the file, which must read back byte for
    byte as the build requires."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise Refusal(f"cannot read {path}: {e.strerror}")

    def pairs(members):
        if [k for k, _ in members] != ["id", "translation"] or not all(
                isinstance(v, str) for _, v in members):
            raise ValueError("an entry other than {\"id\": TEXT, \"translation\": TEXT}")
        return (members[0][1], members[1][1])

    try:
        entries = json.loads(data.decode("utf-8"), object_pairs_hook=pairs)
        if not isinstance(entries, list) or not all(isinstance(e, tuple) for e in entries):
            raise ValueError("not an array of entries")
        rewritten = catalogue_file(entries)
    except (ValueError, Refusal) as e:
        raise Refusal(f"{path}: not a catalogue: {e}")
    if rewritten != data:
        raise Refusal(f"{path} does not read back byte for byte (two-blank indentation, only "
                      "the needed escapes, no line end at the end): mend it first")
    return entries, data


def byte_order(text):
    return text.encode("utf-8", "surrogatepass")

# ---------------------------------------------------------------------------
# The id lists of the catalogue tests.


CPP_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|(\S)', re.S)
CPP_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "'": "'"}


def listed_ids(path, function):
    """The string literals (adjacent ones joined) of the body of the function
    `function()` in the test at `path`: the ids it lists."""
    try:
        with open(path, encoding="utf-8") as f:
            code = f.read()
    except OSError as e:
        raise Refusal(f"cannot read {path}: {e.strerror}")
    start = re.search(r"\b%s\(\)\s*\{" % function, code)
    if not start:
        raise Refusal(f"{path} has no {function}(), whose ids the checks read")
    literals, joining, depth = [], False, 1
    for m in CPP_TOKEN.finditer(code, start.end()):
        if m.group(0).startswith(("//", "/*")):
            continue
        if m.group(1) is None:
            depth += {"{": 1, "}": -1}.get(m.group(2), 0)
            if depth == 0:
                break
            joining = False
            continue
        text = re.sub(r"\\(.)", lambda e: CPP_ESCAPES.get(e.group(1), "\\" + e.group(1)),
                      m.group(1))
        if joining:
            literals[-1] += text
        else:
            literals.append(text)
        joining = True
    return set(literals)

# ---------------------------------------------------------------------------
# Glossary patterns: RE2 syntax, read in a subset whose Python form matches
# the same texts. RE2's \b, \w, \s and \d are ASCII and case-blind, its "$"
# without (?m) only the very end.

WORD = "0-9A-Za-z_"
SPACE = "\\t\\n\\f\\r "
CLASSES = {"w": WORD, "s": SPACE, "d": "0-9"}
BOUNDARY = f"(?-i:(?<=[{WORD}])(?![{WORD}])|(?<![{WORD}])(?=[{WORD}]))"
NOT_BOUNDARY = f"(?-i:(?<=[{WORD}])(?=[{WORD}])|(?<![{WORD}])(?![{WORD}]))"
# The general categories of \\pX and \\p{Xx} read here: RE2's but C, whose
# unassigned code points the two may count differently.
CATEGORIES = {"L", "Lu", "Ll", "Lt", "Lm", "Lo", "M", "Mn", "Mc", "Me", "N", "Nd", "Nl", "No",
              "P", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "S", "Sm", "Sc", "Sk", "So", "Z",
              "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs"}
# Python's case folding, unlike RE2's, joins i and I to these.
TURKISH_I = re.compile("[\u0130\u0131]")
_categories = {}


def category_ranges(name):
    """The code points of a Unicode general category ("Ll", or "Z" for all
    of Zs, Zl and Zp) as class ranges."""
    if not _categories:
        code = 0
        categories = map(unicodedata.category, map(chr, range(0x110000)))
        for category, run in itertools.groupby(categories):
            last = code + sum(1 for _ in run) - 1
            for key in (category, category[0]):
                _categories.setdefault(key, []).append((code, last))
            code = last + 1
    spans = sorted(_categories.get(name, []))
    return "".join("\\U%08x" % a + ("-\\U%08x" % b if b > a else "") for a, b in spans)


@functools.lru_cache(maxsize=None)
def python_pattern(pattern):
    """The Python form of an RE2 pattern, or None when it is outside the
    subset read here."""
    flags = ""
    rest = pattern
    while (m := re.match(r"\(\?([ims]+)\)", rest)):
        flags += m.group(1)
        rest = rest[m.end():]
    out, i, in_class = ["(?" + "".join(sorted(set(flags))) + ")" if flags else ""], 0, False
    while i < len(rest):
        c = rest[i]
        if c == "\\":
            if i + 1 >= len(rest):
                return None
            e = rest[i + 1]
            i += 2
            if e in "pP":
                m = re.match(r"([A-Z])|\{([A-Z][a-z]?)\}", rest[i:])
                if not m or (e == "P" and in_class):
                    return None
                name = m.group(1) or m.group(2)
                if name not in CATEGORIES:
                    return None
                i += m.end()
                body = category_ranges(name)
                out.append(body if in_class else f"[{'^' if e == 'P' else ''}{body}]")
            elif e.lower() in CLASSES:
                negated = e.isupper()
                # Inside a class Python would fold the letters of \\w.
                if in_class and (negated or (e == "w" and "i" in flags)):
                    return None
                body = CLASSES[e.lower()]
                out.append(body if in_class else f"(?-i:[{'^' if negated else ''}{body}])")
            elif e in "bB" and not in_class:
                out.append(BOUNDARY if e == "b" else NOT_BOUNDARY)
            elif e in "ntrfva":
                out.append("\\" + e)
            elif e == "A" and not in_class:
                out.append("\\A")
            elif e == "z" and not in_class:
                out.append("\\Z")
            elif not e.isalnum() and e.isascii():
                out.append("\\" + e)
            else:
                return None
            continue
        if in_class:
            if c == "]":
                in_class = False
                out.append(c)
            elif c == "[":
                if rest.startswith("[:", i):
                    return None
                out.append("\\[")
            elif c in "&~|":
                out.append("\\" + c)
            else:
                out.append(c)
            i += 1
            continue
        if c == "[":
            in_class = True
            out.append(c)
            i += 1
            if rest.startswith("^", i):
                out.append("^")
                i += 1
            if rest.startswith("]", i):
                out.append("\\]")
                i += 1
            continue
        if c == "(" and rest.startswith("(?", i) and not rest.startswith("(?:", i):
            return None
        if c == "{" and rest.startswith("{,", i):
            return None
        if c == "$" and "m" not in flags:
            out.append("\\Z")
        else:
            out.append(c)
        i += 1
    if in_class:
        return None
    try:
        return re.compile("".join(out))
    except re.error:
        return None


def read_glossary(root, name):
    path = os.path.join(root, GLOSSARY_FOLDER, name + ".json")
    try:
        with open(path, encoding="utf-8") as f:
            glossary = json.load(f)
    except (OSError, ValueError):
        return None
    rules = []
    for rule in glossary.get("ruled_out", []) if isinstance(glossary, dict) else []:
        pattern = rule.get("pattern", "")
        rules.append((pattern, rule.get("use", ""), set(rule.get("except", []))))
    return rules


def ruled_out(rules, entry_id, translation):
    """The findings of the glossary's rules on one translation, and the
    patterns this tool could not read."""
    prose = VERBATIM.sub("", translation)
    findings, unread = [], []
    for pattern, use, excepted in rules:
        if entry_id in excepted:
            continue
        compiled = python_pattern(pattern)
        if compiled is None or (compiled.flags & re.IGNORECASE and TURKISH_I.search(prose)):
            unread.append(pattern)
        elif compiled.search(prose):
            findings.append(f"{pattern} (use {use}) rules out \"{translation}\"")
    return findings, unread

# ---------------------------------------------------------------------------
# Writing


ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


@contextlib.contextmanager
def ending_signals_held():
    """Holds the signals that would end the run (those it does not ignore)
    while the files are written, giving a test of whether one came; one that
    came is taken at the end, by its default action, once the writer has
    cleared up."""
    handlers = {s: signal.getsignal(s) for s in ENDING_SIGNALS}
    held = {s for s, handler in handlers.items() if handler is not signal.SIG_IGN}
    before = signal.pthread_sigmask(signal.SIG_BLOCK, [])
    try:
        signal.pthread_sigmask(signal.SIG_BLOCK, held)
        # One that came just before, whose Python handler has not run yet,
        # is held with the others instead of raising in the midst of writing.
        for s in held:
            signal.signal(s, lambda number, _: os.kill(os.getpid(), number))
        yield lambda: bool(held & signal.sigpending())
    finally:
        came = held & signal.sigpending()
        # By the default action: Python's SIGINT handler would end the run
        # with a traceback.
        for s in held:
            signal.signal(s, signal.SIG_DFL if s in came else handlers[s])
        signal.pthread_sigmask(signal.SIG_SETMASK, before)


def remove_quietly(path):
    try:
        os.unlink(path)
    except OSError:
        pass

# ---------------------------------------------------------------------------


def listing(marks):
    return ", ".join(sorted(marks.elements())) or "none"


class Catalogues:
    """The catalogues of one set in memory, checked as the tests check them."""

    def __init__(self, root, kind):
        self.root, self.kind, self.set = root, kind, SETS[kind]
        self.folder = os.path.join(root, self.set.folder)
        try:
            names = sorted(n for n in os.listdir(self.folder) if n.endswith(SUFFIX))
        except OSError as e:
            raise Refusal(f"cannot read {self.folder}: {e.strerror}")
        self.locales = [n[:-len(SUFFIX)] for n in names]
        if ENGLISH not in self.locales:
            raise Refusal(f"{self.folder} has no {ENGLISH}{SUFFIX}")
        self.entries, self.original = {}, {}
        for locale in self.locales:
            self.entries[locale], self.original[locale] = read_catalogue(self.path(locale))
        self.ids = [i for i, _ in self.entries[ENGLISH]]
        for a, b in zip(self.ids, self.ids[1:]):
            if byte_order(a) >= byte_order(b):
                raise Refusal(f"{self.path(ENGLISH)} is not in byte order of its ids at "
                              f"{json.dumps(b, ensure_ascii=False)}: mend it first")
        for i, t in self.entries[ENGLISH]:
            if i != t:
                raise Refusal(f"{self.path(ENGLISH)}: the translation of "
                              f"{json.dumps(i, ensure_ascii=False)} is not its id")
        for locale in self.locales:
            if [i for i, _ in self.entries[locale]] != self.ids:
                raise Refusal(f"{self.path(locale)} does not hold the ids of {ENGLISH}{SUFFIX} "
                              "in the same order: mend it first")
        test = os.path.join(root, self.set.test)
        self.same_allowed = listed_ids(test, "SameInSomeLocales")
        self.absent = listed_ids(test, "AbsentIds") if self.set.absent_ids else set()
        self.notes = []

    @property
    def translated(self):
        return [l for l in self.locales if l != ENGLISH]

    def path(self, locale):
        return os.path.join(self.folder, locale + SUFFIX)

    def index(self, entry_id):
        keys = [byte_order(i) for i in self.ids]
        at = bisect.bisect_left(keys, byte_order(entry_id))
        return at, at < len(keys) and keys[at] == byte_order(entry_id)

    def check(self, entry_id, translations):
        """Refuses translations of `entry_id` that a catalogue test would fail."""
        shown = json.dumps(entry_id, ensure_ascii=False)
        problems, unread = [], set()
        want = self.set.marks(entry_id)
        for locale, text in sorted(translations.items()):
            for what, found in self.set.marks(text).items():
                if found != want[what]:
                    problems.append(f"{locale}: the {what} of the translation ({listing(found)}) "
                                    f"are not the id's ({listing(want[what])})")
            if text == entry_id and entry_id not in self.same_allowed:
                problems.append(f"{locale}: the translation is the English text; translate it, "
                                f"or name the id in SameInSomeLocales() of {self.set.test} if "
                                "it may stay English")
            name = self.set.glossary_names.get(locale, locale)
            rules = read_glossary(self.root, name)
            if rules is None:
                self.notes.append(f"no glossary {GLOSSARY_FOLDER}/{name}.json to check {locale} "
                                  f"against ({GLOSSARY_TEST} fails without it)")
                continue
            findings, skipped = ruled_out(rules, entry_id, text)
            problems += [f"{locale}: the glossary {name}.json: {f}" for f in findings]
            unread.update(skipped)
        for pattern in sorted(unread):
            self.notes.append(f"the glossary pattern {pattern} is outside the RE2 subset this "
                              f"tool reads: {GLOSSARY_TEST} checks it")
        if problems:
            raise Refusal(f"the translations of {shown}:\n  " + "\n  ".join(problems))

    def named_elsewhere(self, entry_id):
        """Notes where the tests and glossaries still name an id that leaves
        the catalogues."""
        shown = json.dumps(entry_id, ensure_ascii=False)
        if entry_id in self.same_allowed:
            self.notes.append(f"{shown} is still named in SameInSomeLocales() of {self.set.test}")
        for locale in self.translated:
            name = self.set.glossary_names.get(locale, locale)
            for pattern, _, excepted in read_glossary(self.root, name) or []:
                if entry_id in excepted:
                    self.notes.append(f"{shown} is still excepted from {pattern} in "
                                      f"{GLOSSARY_FOLDER}/{name}.json")

    def add(self, entry_id, translations):
        shown = json.dumps(entry_id, ensure_ascii=False)
        at, found = self.index(entry_id)
        if found:
            raise Refusal(f"{shown} is already in the catalogues; use \"change\" to change it")
        if entry_id in self.absent:
            raise Refusal(f"{shown} is named in AbsentIds() of {self.set.test}: it stays "
                          "untranslated, in no catalogue")
        missing = [l for l in self.translated if l not in translations]
        if missing:
            raise Refusal(f"no translation of {shown} for {', '.join(missing)}")
        self.check(entry_id, translations)
        for locale in self.locales:
            text = entry_id if locale == ENGLISH else translations[locale]
            self.entries[locale].insert(at, (entry_id, text))
        self.ids.insert(at, entry_id)

    def change(self, entry_id, new_id, translations):
        shown = json.dumps(entry_id, ensure_ascii=False)
        at, found = self.index(entry_id)
        if not found:
            raise Refusal(f"{shown} is not in the catalogues; use \"add\" to add it")
        if new_id is None and not translations:
            raise Refusal(f"nothing to change in {shown}: give --to NEW_ID or translations")
        if new_id is None or new_id == entry_id:
            self.check(entry_id, translations)
            for locale, text in translations.items():
                self.entries[locale][at] = (entry_id, text)
            return
        if self.index(new_id)[1]:
            raise Refusal(f"{json.dumps(new_id, ensure_ascii=False)} is already in the catalogues")
        kept = {l: self.entries[l][at][1] for l in self.translated}
        kept.update(translations)
        self.remove(entry_id)
        self.add(new_id, kept)

    def remove(self, entry_id):
        at, found = self.index(entry_id)
        if not found:
            raise Refusal(f"{json.dumps(entry_id, ensure_ascii=False)} is not in the catalogues")
        for locale in self.locales:
            del self.entries[locale][at]
        del self.ids[at]
        self.named_elsewhere(entry_id)

    def write(self):
        """Writes the changed files, all of them or none; the count written.
        A signal that would end the run ends it once the files are as they
        were, or all written when it came during the last rename."""
        changed = {l: catalogue_file(self.entries[l]) for l in self.locales}
        changed = {l: b for l, b in changed.items() if b != self.original[l]}
        with ending_signals_held() as interrupted:
            self.write_held(changed, interrupted)
        # Not reached after such a signal: the end of its holding took it.
        return len(changed)

    def write_held(self, changed, interrupted):
        temporary = {}
        try:
            for locale, data in changed.items():
                path = self.path(locale)
                mode = os.stat(path).st_mode & 0o7777
                # A name of this run's own: a file that a run ended by
                # SIGKILL left stands in the way of no other.
                fd, temp = tempfile.mkstemp(prefix=f".{locale}{SUFFIX}.",
                                            suffix=".catalogue-tmp", dir=self.folder)
                temporary[locale] = temp
                os.fchmod(fd, mode)
                with os.fdopen(fd, "wb") as f:
                    f.write(data)
                    f.flush()
                    os.fsync(f.fileno())
        except OSError as e:
            for temp in temporary.values():
                remove_quietly(temp)
            raise OSError(f"cannot write beside {self.path(locale)}: {e.strerror}; "
                          "nothing was changed")
        done = []
        try:
            for locale, temp in temporary.items():
                # Checked before each rename: the last one done, all are.
                if interrupted():
                    raise Interrupted()
                os.replace(temp, self.path(locale))
                done.append(locale)
        except (OSError, Interrupted) as e:
            for locale in done:
                with open(self.path(locale), "wb") as f:
                    f.write(self.original[locale])
            for locale, temp in temporary.items():
                if locale not in done:
                    remove_quietly(temp)
            if isinstance(e, Interrupted):
                return
            raise OSError(f"cannot replace {self.path(locale)}: {e.strerror}; the files "
                          "already replaced were put back")


def translations_given(args, catalogues):
    given = {}
    if args.from_file:
        try:
            with open(args.from_file, encoding="utf-8") as f:
                loaded = json.load(f)
        except (OSError, ValueError) as e:
            raise Refusal(f"cannot read the translations of {args.from_file}: {e}")
        if not isinstance(loaded, dict) or not all(isinstance(v, str) for v in loaded.values()):
            raise Refusal(f"{args.from_file} is not a JSON object of locale and text")
        given.update(loaded)
    for locale in catalogues.translated:
        text = getattr(args, "locale_" + locale)
        if text is None:
            continue
        if locale in given:
            raise Refusal(f"{locale} is given both in {args.from_file} and on the command line")
        given[locale] = text
    if ENGLISH in given:
        if given.pop(ENGLISH) != (args.to if getattr(args, "to", None) is not None else args.id):
            raise Refusal(f"{ENGLISH} is the id itself and is given no other translation")
    unknown = sorted(set(given) - set(catalogues.translated))
    if unknown:
        raise Refusal(f"no catalogue for {', '.join(unknown)} in {catalogues.folder}")
    for text in given.values():
        quoted(text)
    return given


def parser_for(locales):
    parser = argparse.ArgumentParser(
        prog="tools/catalogue.py",
        description="Adds, changes or removes a message id in the message catalogues.")
    common = argparse.ArgumentParser(add_help=False)
    # Before the command or after it; only the top level gives the defaults.
    for where, default in ((parser, None), (common, argparse.SUPPRESS)):
        where.add_argument("--framework", action="store_true",
                           default=default if default else False,
                           help="the framework's catalogues (src/sdk/i18n/resources)")
        where.add_argument("--root", default=default if default else ROOT,
                           help="the source tree (this checkout)")
    texts = argparse.ArgumentParser(add_help=False)
    texts.add_argument("--from", dest="from_file", metavar="FILE",
                       help="a JSON object of locale and translation")
    for locale in locales:
        texts.add_argument("--" + locale, dest="locale_" + locale, metavar="TEXT")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("add", parents=[common, texts], help="add an id and its translations")
    change = commands.add_parser("change", parents=[common, texts],
                                 help="rename an id or change its translations")
    change.add_argument("--to", metavar="NEW_ID", help="the new id")
    commands.add_parser("remove", parents=[common], help="remove an id")
    for command in commands.choices.values():
        command.add_argument("id", metavar="ID")
    return parser


def main(argv):
    # The locales, and so the options, depend on the tree and the set.
    where = argparse.ArgumentParser(add_help=False)
    where.add_argument("--framework", action="store_true")
    where.add_argument("--root", default=ROOT)
    first, _ = where.parse_known_args(argv)
    try:
        catalogues = Catalogues(first.root, "framework" if first.framework else "plugin")
    except Refusal as e:
        print(f"catalogue: {e}", file=sys.stderr)
        return 2
    args = parser_for(catalogues.translated).parse_args(argv)
    try:
        if not args.id or getattr(args, "to", None) == "":
            raise Refusal("an id is never empty")
        quoted(args.id)
        if args.command == "add":
            catalogues.add(args.id, translations_given(args, catalogues))
        elif args.command == "change":
            if args.to is not None:
                quoted(args.to)
            catalogues.change(args.id, args.to, translations_given(args, catalogues))
        else:
            catalogues.remove(args.id)
    except Refusal as e:
        print(f"catalogue: {e}", file=sys.stderr)
        return 2
    try:
        written = catalogues.write()
    except OSError as e:
        print(f"catalogue: {e}", file=sys.stderr)
        return 1
    for note in dict.fromkeys(catalogues.notes):
        print(f"catalogue: note: {note}", file=sys.stderr)
    print(f"{args.command}: {written} of the {len(catalogues.locales)} catalogues in "
          f"{catalogues.set.folder} changed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
