#!/usr/bin/env python3
"""Puts faults into lines of src/ drawn at random, one at a time, and runs the
tests that reach each line: a fault no test catches shows a behaviour the
suite does not hold.

Each fault goes into a scratch checkout of HEAD (a detached worktree under
--scratch, with its own build-asan/ configured as ./build.sh --asan does), is
built, tested, and taken out again with git checkout. See README.md, Tests.

  python3 tools/fault-sampler.py --count 20                # anywhere in src/
  python3 tools/fault-sampler.py --stratify 15 --jobs 4    # 15 per subsystem
  python3 tools/fault-sampler.py --subsystem protocols --count 10
  python3 tools/fault-sampler.py --files src/core/UWords.cpp --count 5
  python3 tools/fault-sampler.py --diff main --count 10    # lines HEAD changed
  python3 tools/fault-sampler.py --list --count 30         # draw only
  python3 tools/fault-sampler.py --from ../main --stratify 15 --count 150 --jobs 4
                                    # copy main's ready build-asan/ (same sources)

The seed is printed; --seed repeats a draw (same HEAD, same options).
"""

import argparse
import os
import queue
import random
import re
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Ten subsystems; the folders of src/ each one holds.
SUBSYSTEMS = {
    "app": ["app", "core", "platform"],
    "devices": ["devices"],
    "canvas": ["canvas", "commands"],
    "widgets": ["widgets"],
    "files": ["files"],
    "transports": ["transports"],
    "protocols": ["protocols"],
    "dialogs": ["dialogs"],
    "properties": ["properties"],
    "devicestatus": ["devicestatus"],
}
FOLDER_SUBSYSTEM = {f: s for s, folders in SUBSYSTEMS.items() for f in folders}

OPERATORS = ["boundary", "negate", "arithmetic", "constant", "remove", "swap", "literal",
             "return"]

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "delete", "new",
            "emit", "throw", "case", "else", "do", "static_cast", "dynamic_cast",
            "reinterpret_cast", "const_cast", "qobject_cast", "alignof", "decltype",
            "Q_EMIT", "noexcept", "defined"}

LOGGING = re.compile(r"^(q(C)?(Debug|Info|Warning|Critical|Fatal)\b"
                     r"|[\w:>.-]*(->|\.|::|^)log([A-Z]\w*)?\()")
ASSERTS = re.compile(r"^(Q_ASSERT\w*|Q_CHECK_PTR|Q_UNREACHABLE|Q_UNUSED|Q_DISABLE_COPY\w*|"
                     r"static_assert|assert)\b")
BRACES_ONLY = re.compile(r"^(\}?\s*(else|do|try)?\s*\{?|[{}()\[\];,\s]*|\}\s*while\s*\(.*\);)$")
ACCESS = re.compile(r"^(public|private|protected|signals|public slots|private slots|"
                    r"protected slots|Q_SIGNALS|Q_SLOTS|default)\s*:$")
# A local declared without a value: "QString name;", "int count = 0;" has logic.
PLAIN_DECL = re.compile(r"^(static\s+|const\s+)*[\w:]+(<[^;=(]*>)?[\s*&]+\w+(\[\w*\])?"
                        r"(\s*,\s*[*&]?\w+)*;$")
DECL_START = re.compile(r"^(static\s+|const\s+|constexpr\s+)*(?P<type>[\w:]+(<[^;=]*>)?)"
                        r"(\s+|\s*[*&]+\s*)[*&]?\w+(\[[^\]]*\])?\s*(=|\(|\{|;)")
GETTER = re.compile(r"^return\s+(\*?this|[\w.:>-]+);$")
FORWARDER = re.compile(r"^(return\s+)?[\w.:>-]+\(\s*[\w\s,.:>*&-]*\);$")
CONTROL = re.compile(r"^(\}\s*)?(if|for|while|switch|else if)\b.*\)$|^(\}\s*)?(else|do)$")
FUNC_NAME = re.compile(r"(~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)\s*\(")


def git(*args, cwd=ROOT):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True,
                          text=True).stdout


# ------------------------------------------------------------------ scanning

def mask_file(text):
    """Comments removed, string and character contents blanked: the same
    length per line as the source, so offsets found in the mask edit the line."""
    out = []
    i, n = 0, len(text)
    state = None  # None, 'block', '"', "'"
    while i < n:
        c = text[i]
        if state == "block":
            if text.startswith("*/", i):
                out.append("  ")
                i += 2
                state = None
            else:
                out.append("\n" if c == "\n" else " ")
                i += 1
        elif state in ('"', "'"):
            if c == "\\" and i + 1 < n:
                out.append("  ")
                i += 2
            elif c == state:
                out.append(c)
                state = None
                i += 1
            else:
                out.append("\n" if c == "\n" else " ")
                i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            out.append("  ")
            i += 2
            state = "block"
        elif c in "\"'":
            # A digit separator or a raw string is not a literal's quote here.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)
            else:
                state = c
                out.append(c)
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


class LineInfo:
    __slots__ = ("no", "text", "mask", "func", "func_id", "stmt_start", "stmt_head",
                 "complete", "in_code")

    def __init__(self, no, text, mask):
        self.no, self.text, self.mask = no, text, mask
        self.func = ""
        self.func_id = None
        self.stmt_start = False
        self.stmt_head = ""
        self.complete = False
        self.in_code = False


def scan(path):
    """Each line with the function it sits in and the statement it belongs to."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    lines = text.split("\n")
    masks = mask_file(text).split("\n")
    infos = []
    stack = [["ns", 0]]  # [kind, paren depth]
    header = ""
    func, func_id, next_id = "", None, 0
    prev = ";"
    prev_control = False
    stmt_head = ""
    for no, (line, mline) in enumerate(zip(lines, masks), start=1):
        info = LineInfo(no, line, mline)
        stripped = mline.strip()
        top = stack[-1]
        at_ns = top[0] in ("ns", "class")
        if stripped.startswith("#"):
            infos.append(info)
            continue
        if not at_ns:
            info.in_code = True
            info.func, info.func_id = func, func_id
        elif stack[-1][0] == "ns" and re.match(r"^[:,]\s*\w+\s*[({]", stripped) and "(" in header:
            # A constructor's member initialiser.
            m = FUNC_NAME.search(header)
            info.in_code = True
            info.func = m.group(1) if m else ""
            info.func_id = ("init", next_id)
        if stripped:
            cont = top[1] > 0 or not (prev[-1] in ";{}:" or prev_control)
            if not cont:
                stmt_head = stripped
            info.stmt_start = not cont
            info.stmt_head = stmt_head
        # Walk the characters: parentheses and braces.
        for ch in mline:
            top = stack[-1]
            if ch == "(":
                top[1] += 1
            elif ch == ")":
                top[1] = max(0, top[1] - 1)
            if top[0] in ("ns", "class"):
                if ch == "{":
                    h = header
                    if re.search(r"\bnamespace\b|\bextern\s*\"", h):
                        stack.append(["ns", 0])
                    elif re.search(r"\b(class|struct|union|enum)\b", h) and "(" not in h:
                        stack.append(["class", 0])
                    else:
                        stack.append(["code", 0])
                        m = FUNC_NAME.search(h) or re.search(r"(\w+)\s*(\[[^\]]*\])?\s*=", h)
                        func = m.group(1) if m else ""
                        func_id = next_id
                        next_id += 1
                    header = ""
                elif ch == "}":
                    if len(stack) > 1:
                        stack.pop()
                    header = ""
                elif ch == ";":
                    header = ""
                else:
                    header += ch
            else:
                if ch == "{":
                    stack.append(["code", 0])
                elif ch == "}":
                    stack.pop()
                    if stack[-1][0] in ("ns", "class"):
                        header = ""
        if stripped:
            info.complete = stack[-1][1] == 0 and stripped.endswith(";") and info.stmt_start
            prev = stripped
            prev_control = bool(CONTROL.match(stripped))
        infos.append(info)
    return infos


def skip_reason(info, body_lines):
    """Why a line is not worth a fault, or None."""
    s = info.text.strip()
    m = info.mask.strip()
    if not info.in_code or not m:
        return "no code"
    if BRACES_ONLY.match(m) or ACCESS.match(m):
        return "brace"
    head = info.stmt_head
    if LOGGING.match(head):
        return "log"
    if ASSERTS.match(head):
        return "assert"
    if info.stmt_start and PLAIN_DECL.match(m) and not m.startswith(("return", "delete", "emit", "break", "continue", "goto")):
        return "declaration"
    if body_lines.get(info.func_id, 0) == 1 and info.complete:
        if GETTER.match(s) or FORWARDER.match(m):
            return "pass-through"
    return None


# ---------------------------------------------------------------- operators

def matching_paren(mask, open_at):
    depth = 0
    for i in range(open_at, len(mask)):
        if mask[i] == "(":
            depth += 1
        elif mask[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_args(mask, start, end):
    """Top-level comma positions between start and end (exclusive)."""
    parts, depth, last = [], 0, start
    for i in range(start, end):
        c = mask[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append((last, i))
            last = i + 1
    parts.append((last, end))
    return parts


def kind(arg):
    if arg.startswith(('"', "u\"", "QStringLiteral(", "QLatin1String(", "tr(")):
        return "string"
    return "address" if arg.startswith("&") else "value"


def edits(info):
    """Every fault each operator can put into the line: {op: [(start, end, text)]}."""
    line, mask = info.text, info.mask
    out = {op: [] for op in OPERATORS}
    for m in re.finditer(r"(?<=\s)(<=|>=|<|>)(?=\s)", mask):
        if "operator" in mask[max(0, m.start() - 10):m.start()] or "template" in mask[:m.start()]:
            continue
        swap = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}[m.group(1)]
        out["boundary"].append((m.start(), m.end(), swap))
    for m in re.finditer(r"\b(if|while)\s*\(", mask):
        close = matching_paren(mask, m.end() - 1)
        cond = line[m.end():close] if close > 0 else ""
        decl = re.match(r"^\s*(const\s+)?[\w:<>]+[\s*&]+(\w+)\s*=", cond)
        if not cond or ";" in mask[m.end():close]:
            continue
        if decl:
            # The variable a condition declares is tested after an init-statement.
            out["negate"].append((m.end(), close, cond + "; !" + decl.group(2)))
        else:
            out["negate"].append((m.end(), close, "!(" + cond + ")"))
    for m in re.finditer(r"(?<=\s)(==|!=)(?=\s)", mask):
        out["negate"].append((m.start(), m.end(), "!=" if m.group(1) == "==" else "=="))
    for m in re.finditer(r"(?<![\w)\]!=<>])!(?=[\w(])", mask):
        out["negate"].append((m.start(), m.end(), ""))
    for m in re.finditer(r"(?<=\s)([-+*/]=?)(?=\s)", mask):
        op = m.group(1)
        left = mask[:m.start()].rstrip()[-1:]
        right = mask[m.end():].lstrip()[:1]
        if op in ("+", "-") and '"' in mask:
            continue  # most likely strings joined
        if not (re.match(r"[\w)\]]", left) and re.match(r"[\w(.]", right)):
            continue  # a pointer's star, not a product
        out["arithmetic"].append((m.start(), m.end(), {"+": "-", "-": "+", "*": "/", "/": "*",
                                                         "+=": "-=", "-=": "+=", "*=": "/=",
                                                         "/=": "*="}[op]))
    for m in re.finditer(r"(\+\+|--)(?=[\w)\]])|(?<=[\w)\]])(\+\+|--)", mask):
        out["arithmetic"].append((m.start(), m.end(), "--" if m.group(0) == "++" else "++"))
    for m in re.finditer(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][-+]?\d+)?|\d+)"
                         r"([uUlLfF]*)(?![\w.])", mask):
        lit, suffix = m.group(1), m.group(2)
        if lit.lower().startswith("0x"):
            v = int(lit, 16)
            alts = {hex(v + 1), hex(v * 2 if v else 1)} | ({hex(v - 1)} if v else set())
        elif "." in lit:
            v = float(lit)
            alts = {repr(v + 1.0), repr(v * 2 if v else 1.0)}
        else:
            v = int(lit)
            alts = {str(v + 1), str(v * 2 if v else 1)} | ({str(v - 1)} if v else set())
        alts.discard(lit)
        for a in sorted(alts):
            out["constant"].append((m.start(1), m.end(), a + suffix))
    s = mask.strip()
    if info.complete and not re.match(r"^(return\b.+|case\b|default\b)", s):
        d = DECL_START.match(s)
        first = re.match(r"\w+", s)
        is_decl = d and not (first and first.group(0) in KEYWORDS) and "." not in d.group("type")
        if not is_decl:
            indent = len(line) - len(line.lstrip())
            out["remove"].append((indent, len(line), "{}"))
    for m in re.finditer(r"([\w>]\s*\(|\{)", mask):
        name = re.search(r"(\w+)\s*\($", mask[:m.end()])
        if name and name.group(1) in KEYWORDS:
            continue
        opener = m.end() - 1
        if mask[opener] == "(":
            close = matching_paren(mask, opener)
        else:
            depth, close = 0, -1
            for i in range(opener, len(mask)):
                depth += {"{": 1, "}": -1}.get(mask[i], 0)
                if depth == 0:
                    close = i
                    break
        if close < 0:
            continue
        parts = split_args(mask, opener + 1, close)
        for (a0, a1), (b0, b1) in zip(parts, parts[1:]):
            a, b = line[a0:a1].strip(), line[b0:b1].strip()
            # A string or an address beside something else does not compile.
            if a and b and a != b and kind(a) == kind(b):
                pre = line[a0:a1][:len(line[a0:a1]) - len(line[a0:a1].lstrip())]
                out["swap"].append((a0, b1, pre + b + ", " + a))
    for m in re.finditer(r"\"([^\"]*)\"", mask):
        content = line[m.start() + 1:m.end() - 1]
        out["literal"].append((m.start() + 1, m.end() - 1, content + "x" if content else "x"))
    for m in re.finditer(r"'( )'", mask):
        c = line[m.start() + 1]
        if c.isalnum() or c in " .,:;/-_":
            out["literal"].append((m.start() + 1, m.end() - 1, "y" if c != "y" else "z"))
    r = re.match(r"^(\s*return\s+)(.+);\s*$", mask)
    if r and info.complete:
        value = line[r.end(1):r.end(2)].strip()
        flip = {"true": "false", "false": "true"}
        if value in flip:
            out["return"].append((r.end(1), r.end(2), flip[value]))
        elif value not in ("nullptr", "{}", "0", "QString()", "QStringLiteral(\"\")", "\"\""):
            out["return"].append((r.end(1), r.end(2), "{}"))
    return {op: sites for op, sites in out.items() if sites}


def mutate(info, rng):
    """One fault for the line, operator and place drawn with the line's own rng."""
    choices = edits(info)
    if not choices:
        return None
    op = rng.choice(sorted(choices))
    start, end, text = rng.choice(choices[op])
    return op, info.text[:start] + text + info.text[end:]


# -------------------------------------------------------------------- draw

def src_files():
    files = []
    for dirpath, _, names in os.walk(os.path.join(ROOT, "src")):
        for n in sorted(names):
            if n.endswith(".cpp"):
                files.append(os.path.relpath(os.path.join(dirpath, n), ROOT))
    return sorted(files)


def subsystem_of(rel):
    parts = rel.split("/")
    return FOLDER_SUBSYSTEM.get(parts[1]) if len(parts) > 2 else None


def diff_lines(rev):
    """Lines of src/ that HEAD adds or changes against rev: {file: set(lines)}."""
    text = git("diff", "-U0", rev, "HEAD", "--", "src")
    out, current = {}, None
    for line in text.splitlines():
        if line.startswith("+++ "):
            current = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and current:
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(m.group(1)), int(m.group(2) or 1)
            out.setdefault(current, set()).update(range(first, first + count))
    return out


def candidates(files, only_lines=None):
    pool = []
    for rel in files:
        sub = subsystem_of(rel)
        if sub is None:
            continue
        infos = scan(os.path.join(ROOT, rel))
        body_lines = {}
        for info in infos:
            if info.in_code and info.mask.strip() and not BRACES_ONLY.match(info.mask.strip()):
                body_lines[info.func_id] = body_lines.get(info.func_id, 0) + 1
        for info in infos:
            if only_lines is not None and info.no not in only_lines.get(rel, ()):
                continue
            if skip_reason(info, body_lines) is None and edits(info):
                pool.append((sub, rel, info))
    return pool


def draw(pool, count, stratify, rng):
    chosen = []
    if stratify:
        by_sub = {}
        for item in pool:
            by_sub.setdefault(item[0], []).append(item)
        for sub in SUBSYSTEMS:
            items = by_sub.get(sub, [])
            chosen += rng.sample(items, min(stratify, len(items)))
    rest = [item for item in pool if item not in chosen]
    more = max(0, count - len(chosen))
    chosen += rng.sample(rest, min(more, len(rest)))
    rng.shuffle(chosen)
    return chosen


# ----------------------------------------------------------- test selection

class Tests:
    def __init__(self):
        self.files = {}  # name -> path relative to ROOT
        for dirpath, _, names in os.walk(os.path.join(ROOT, "tests")):
            for n in names:
                if n.startswith("tst_") and n.endswith(".cpp"):
                    rel = os.path.relpath(os.path.join(dirpath, n), ROOT)
                    self.files[n[:-4]] = rel
        self.text = {}
        for name, rel in self.files.items():
            with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
                self.text[name] = f.read()

    def tiers(self, rel, func, cap):
        cls = os.path.splitext(os.path.basename(rel))[0]
        tier1 = sorted(n for n in self.files if n.startswith("tst_" + cls))
        name = func.split("::")[-1].lstrip("~") if func else ""
        tier2 = []
        if name and len(name) > 2:
            word = re.compile(r"\b" + re.escape(name) + r"\b")
            scored = []
            for n, t in self.text.items():
                if n in tier1:
                    continue
                hits = len(word.findall(t))
                if hits:
                    scored.append((-(cls in t), -hits, n))
            tier2 = [n for _, _, n in sorted(scored)[:cap]]
        folder = rel.split("/")[1]
        prefixes = ["tests/app/"] if folder == "app" else ["tests/%s/" % folder,
                                                           "tests/app/%s/" % folder]
        tier3 = sorted(n for n, p in self.files.items()
                       if any(p.startswith(x) and "/" not in p[len(x):] for x in prefixes)
                       and n not in tier1 and n not in tier2)
        return [tier1, tier2, tier3]


# ------------------------------------------------------------------ workers

class Worker:
    """One scratch copy and its build. With --from, the copy is of a built
    checkout at the same commit, build folder included, and every build and
    test runs in a private mount namespace with the copy mounted at that
    checkout's path: the build's absolute paths then name the copy, it is
    current from the start, and its precompiled headers hash as the
    checkout's did, so the compiler cache answers a restored file."""

    def __init__(self, index, args, head):
        self.index = index
        self.args = args
        self.dir = os.path.join(os.path.abspath(args.scratch), "sampler-%d" % index)
        self.head = head
        self.root = os.path.abspath(args.from_dir) if args.from_dir else self.dir
        self.build = os.path.join(self.root, "build-asan")
        self.env = dict(os.environ, CCACHE_BASEDIR=self.root, CC="clang", CXX="clang++")

    def log(self, msg):
        with PRINT_LOCK:
            print("[worker %d] %s" % (self.index, msg), flush=True)

    def inside(self, cmd, net=False):
        """cmd as the worker's processes run it: in the copy, seen at root."""
        flags = (["--mount"] if self.args.from_dir else []) + (["--net"] if net else [])
        script = ('[ -z "$SAMPLER_COPY" ] || mount --bind "$SAMPLER_COPY" "$SAMPLER_ROOT"; '
                  '[ -z "$SAMPLER_NET" ] || ip link set lo up; cd "$SAMPLER_ROOT" && exec "$@"')
        wrapped = ["bash", "-c", script, "_", *cmd]
        return (["unshare", *flags] if flags else []) + wrapped

    def inside_env(self, net=False, extra=None):
        env = dict(self.env, SAMPLER_ROOT=self.root,
                   SAMPLER_COPY=self.dir if self.args.from_dir else "",
                   SAMPLER_NET="1" if net else "")
        env.update(extra or {})
        return env

    def prepare(self):
        self.restore_interrupted()
        if self.args.from_dir:
            marker = os.path.join(self.dir, ".sampler-copy")
            if not (os.path.exists(marker) and open(marker).read().strip() == self.head):
                self.log("copying %s" % self.root)
                if os.path.isdir(self.dir):
                    subprocess.run(["rm", "-rf", self.dir], check=True)
                os.makedirs(self.dir)
                tar = subprocess.Popen(["tar", "-C", self.root, "--exclude=./.git",
                                        "--exclude=./build", "--exclude=./build-release",
                                        "-cf", "-", "."], stdout=subprocess.PIPE)
                subprocess.run(["tar", "-C", self.dir, "-xpf", "-"], stdin=tar.stdout,
                               check=True)
                if tar.wait() != 0:
                    raise RuntimeError("could not copy %s" % self.root)
                with open(marker, "w") as f:
                    f.write(self.head + "\n")
        else:
            if not os.path.isdir(self.dir):
                os.makedirs(os.path.dirname(self.dir), exist_ok=True)
                git("worktree", "add", "--detach", self.dir, self.head)
            else:
                git("checkout", "--detach", "-f", self.head, cwd=self.dir)
                git("checkout", "--", "src", cwd=self.dir)
            if not os.path.exists(os.path.join(self.dir, "build-asan", "build.ninja")):
                self.log("configuring build-asan")
                p = subprocess.run(self.inside(
                    ["cmake", "-S", ".", "-B", "build-asan", "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1",
                     "-DBUILDER_ASAN=ON", "-DBUILDER_FUZZ=ON", "-DBUILDER_SHARED_CORE=ON",
                     "-DBUILDER_WERROR=ON", "-DBUILDER_UNITY=OFF",
                     # moc runs on as many cores per worker as ninja does.
                     "-DCMAKE_AUTOGEN_PARALLEL=%d" % self.args.build_jobs]),
                    env=self.inside_env(), capture_output=True, text=True)
                if p.returncode != 0:
                    raise RuntimeError("configure failed:\n" + p.stdout + p.stderr)
        ok, out = self.build_targets([])
        if not ok:
            raise RuntimeError("worker %d: the unchanged library does not build:\n%s"
                               % (self.index, out[-3000:]))

    def restore_interrupted(self):
        """A run stopped inside a fault leaves the original line beside it."""
        saved = os.path.join(self.dir, ".sampler-fault")
        if os.path.exists(saved):
            with open(saved, encoding="utf-8") as f:
                rel, text = f.read().split("\n", 1)
            with open(os.path.join(self.dir, rel), "w", encoding="utf-8") as f:
                f.write(text)
            os.remove(saved)

    def build_targets(self, tests):
        cmd = ["cmake", "--build", "build-asan", "--target", "buildercore", "builderpeers",
               *tests, "--", "-j%d" % self.args.build_jobs]
        p = subprocess.run(self.inside(cmd), env=self.inside_env(), capture_output=True,
                           text=True)
        return p.returncode == 0, p.stdout + p.stderr

    def run_test(self, name):
        """'passed', 'failed' or 'timeout', and the output."""
        env = self.inside_env(net=True, extra={
            "ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1",
            "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
            "LSAN_OPTIONS": "suppressions=%s/tests/lsan.supp" % self.root})
        cmd = self.inside(["ctest", "--test-dir", "build-asan", "-R", "^%s$" % name,
                           "--output-on-failure"], net=True)
        p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, start_new_session=True)
        try:
            out, _ = p.communicate(timeout=self.args.timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            out, _ = p.communicate()
            return "timeout", out
        if re.search(r"\*\*\*Timeout", out):
            return "timeout", out
        if p.returncode != 0 or not re.search(r"tests passed, 0 tests failed", out):
            return "failed", out
        return "passed", out

    def run_fault(self, fault):
        start = time.time()
        path = os.path.join(self.dir, fault["file"])
        with open(path, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        assert lines[fault["line"] - 1] == fault["original"], "scratch copy differs from HEAD"
        lines[fault["line"] - 1] = fault["mutated"]
        with open(os.path.join(self.dir, ".sampler-fault"), "w", encoding="utf-8") as f:
            f.write(fault["file"] + "\n" + original)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        fault.update(outcome="passed", tier="", caught_by="", tests_run=[])
        try:
            for tier, tests in enumerate(fault["tiers"], start=1):
                if not tests:
                    continue
                ok, out = self.build_targets(tests)
                if not ok:
                    fault.update(outcome="not compiled", tier=tier)
                    self.keep_log(fault, out)
                    break
                caught = False
                for name in tests:
                    fault["tests_run"].append(name)
                    result, out = self.run_test(name)
                    if result != "passed":
                        fault.update(outcome="caught" if result == "failed" else "timed out",
                                     tier=tier, caught_by=name)
                        self.keep_log(fault, out)
                        caught = True
                        break
                if caught:
                    break
        finally:
            self.restore_interrupted()
        fault["seconds"] = round(time.time() - start)
        return fault

    def keep_log(self, fault, out):
        logs = os.path.join(os.path.abspath(self.args.scratch), "sampler-logs")
        os.makedirs(logs, exist_ok=True)
        with open(os.path.join(logs, "fault-%03d.log" % fault["id"]), "w") as f:
            f.write(out[-20000:])


PRINT_LOCK = threading.Lock()
FIELDS = ["id", "subsystem", "file", "line", "function", "operator", "outcome", "tier",
          "caught_by", "tests_run", "seconds", "original", "mutated"]


def tsv_cell(value):
    if isinstance(value, list):
        value = " ".join(value)
    return str(value).replace("\t", "\\t").replace("\n", "\\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, help="repeat a draw (printed by every run)")
    ap.add_argument("--count", type=int, default=10, help="faults in all (default 10)")
    ap.add_argument("--stratify", type=int, default=0, metavar="N",
                    help="at least N faults in each of the ten subsystems")
    ap.add_argument("--subsystem", action="append", default=[],
                    help="only this subsystem or src/ folder (repeatable): "
                    + ", ".join(SUBSYSTEMS))
    ap.add_argument("--files", nargs="+", default=[], help="only these files of src/")
    ap.add_argument("--diff", metavar="REV", help="only lines HEAD adds or changes against REV")
    ap.add_argument("--jobs", type=int, default=1, help="faults at once, one scratch each")
    ap.add_argument("--build-jobs", type=int, default=1, help="ninja jobs per worker")
    ap.add_argument("--timeout", type=int, default=300, help="seconds per test run")
    ap.add_argument("--tier2-cap", type=int, default=8,
                    help="most tests that name the function to run (default 8)")
    # Beside the checkout, not in it: git and the duplicate finder never see the copies.
    ap.add_argument("--scratch", default=os.path.join(os.path.dirname(ROOT), "fault-sampler-scratch"),
                    help="where the scratch copies go")
    ap.add_argument("--from", dest="from_dir", metavar="CHECKOUT",
                    help="copy this checkout (clean, at HEAD) with its built build-asan/ "
                    "instead of building each scratch copy from the compiler cache")
    ap.add_argument("--out", default="fault-sample.tsv", help="one row per fault (TSV)")
    ap.add_argument("--list", action="store_true", help="draw and print, build nothing")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 10**6)
    print("seed %d" % seed, flush=True)
    rng = random.Random(seed)

    files = src_files()
    if args.files:
        wanted = {os.path.relpath(os.path.abspath(f), ROOT) for f in args.files}
        files = [f for f in files if f in wanted]
    if args.subsystem:
        files = [f for f in files
                 if subsystem_of(f) in args.subsystem or f.split("/")[1] in args.subsystem]
    pool = candidates(files, diff_lines(args.diff) if args.diff else None)
    counts = {}
    for sub, _, _ in pool:
        counts[sub] = counts.get(sub, 0) + 1
    print("lines that take a fault: %d (%s)" % (len(pool), ", ".join(
        "%s %d" % (s, counts.get(s, 0)) for s in SUBSYSTEMS)), flush=True)
    chosen = draw(pool, args.count, args.stratify, rng)

    tests = Tests()
    faults = []
    for i, (sub, rel, info) in enumerate(chosen, start=1):
        op, mutated = mutate(info, random.Random("%d:%s:%d" % (seed, rel, info.no)))
        faults.append({"id": i, "subsystem": sub, "file": rel, "line": info.no,
                       "function": info.func, "operator": op, "original": info.text,
                       "mutated": mutated,
                       "tiers": tests.tiers(rel, info.func, args.tier2_cap)})
    if args.list:
        for f in faults:
            print("#%d %s %s:%d [%s] %s\n    - %s\n    + %s\n    tiers: %s" % (
                f["id"], f["subsystem"], f["file"], f["line"], f["function"], f["operator"],
                f["original"].strip(), f["mutated"].strip(),
                " | ".join(",".join(t) or "-" for t in f["tiers"])))
        return 0

    head = git("rev-parse", "HEAD").strip()
    if args.from_dir:
        # Its build must be of the sources this draw read.
        head = git("rev-parse", "HEAD", cwd=args.from_dir).strip()
        if git("--no-optional-locks", "status", "--porcelain", "--untracked-files=no",
               cwd=args.from_dir).strip() or subprocess.run(
                   ["git", "diff", "--quiet", head, "HEAD", "--", "src", "tests", "cmake",
                    "CMakeLists.txt"], cwd=ROOT).returncode != 0:
            print("%s is not a clean checkout of HEAD's sources" % args.from_dir,
                  file=sys.stderr)
            return 2
        if not os.path.exists(os.path.join(args.from_dir, "build-asan", "build.ninja")):
            print("%s has no build-asan/" % args.from_dir, file=sys.stderr)
            return 2
    work = queue.Queue()
    for f in faults:
        work.put(f)
    out = open(args.out, "w", encoding="utf-8")
    out.write("\t".join(FIELDS) + "\n")
    out.flush()
    out_lock = threading.Lock()
    errors = []

    def run(index):
        w = Worker(index, args, head)
        try:
            w.prepare()
        except Exception as e:  # noqa: BLE001 - reported, the other workers go on
            errors.append(str(e))
            w.log("could not prepare: %s" % e)
            return
        while True:
            try:
                fault = work.get_nowait()
            except queue.Empty:
                return
            w.run_fault(fault)
            with PRINT_LOCK:
                print("#%d %-12s %s:%d %-10s %-12s tier %s %s (%d s)" % (
                    fault["id"], fault["subsystem"], fault["file"], fault["line"],
                    fault["operator"], fault["outcome"], fault["tier"] or "-",
                    fault["caught_by"] or "ran " + (" ".join(fault["tests_run"]) or "none"),
                    fault["seconds"]), flush=True)
            with out_lock:
                out.write("\t".join(tsv_cell(fault[k]) for k in FIELDS) + "\n")
                out.flush()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(1, args.jobs + 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    out.close()
    done = [f for f in faults if "seconds" in f]
    by = {}
    for f in done:
        by.setdefault(f["outcome"], 0)
        by[f["outcome"]] += 1
    print("seed %d: %d faults, %s; rows in %s" % (
        seed, len(done), ", ".join("%s %d" % kv for kv in sorted(by.items())), args.out))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
