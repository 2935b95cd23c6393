#!/usr/bin/python3
"""A student who works only with the keyboard and a screen reader: signs up and in, opens a
lesson with every kind of task in the demo workbooks, reads each sentence's words from the
accessibility tree, marks them with the keyboard, reads a refusal, and completes each lesson
at 100. It knows the right answers from the workbook sources, as a student who knows the
grammar would; it learns everything else from the tree.

Run with the program already started under an X server with a window manager and an
accessibility bus (see run_screen_reader_test.sh): screen_reader_run.py CONTENT_FOLDER"""

import re
import sys
import time

import pyatspi
import yaml

from atspi import (TreeError, application, describe, find_all, focused, key, outline, role,
                   state, text_of, type_text, wait_for)

APP = "The Syntavo"


class Student:
    def __init__(self, content):
        self.app = application(APP)
        self.content = content
        self.workbooks = {}
        self.marked = {"diagram": 0, "mechanics": 0}
        for prefix in ("SV", "ASV", "DORA1"):
            with open(f"{content}/{prefix}/{prefix}.yaml", encoding="utf-8") as source:
                self.workbooks[prefix] = yaml.safe_load(source)

    # What has the focus, waited for until it is what the step expects.
    def focus(self, what, test, timeout=15):
        return wait_for(what, lambda: (lambda f: f if f is not None and test(f) else None)(
            focused(self.app)), timeout, self.app)

    def focus_named(self, name, timeout=15):
        return self.focus(f"the focus on {name!r}", lambda f: f.name == name, timeout)

    def window(self, title, timeout=15):
        return wait_for(f"a window {title!r}", lambda: next(
            (w for w in find_all(self.app, lambda a: role(a) in ("dialog", "frame"))
             if w.name == title), None), timeout, self.app)

    def tab_to(self, name, limit=25):
        for _ in range(limit):
            current = focused(self.app)
            if current is not None and current.name == name:
                return current
            key("Tab")
            time.sleep(0.05)
        raise TreeError(f"Tab never reached {name!r}\n{outline(self.app)}")

    def sign_up_and_in(self):
        self.window("The Syntavo - Sign In", timeout=30)
        self.focus_named("User ID")
        self.tab_to("New...")
        key("space")
        self.window("The Syntavo - New User Entry")
        for field, value in (("User ID", "reader"), ("First name", "Robin"),
                             ("Last name", "Reader"), ("Password", "listen1"),
                             ("Confirm", "listen1")):
            self.focus_named(field)
            type_text(value)
            key("Tab")
        key("Return")
        self.window("The Syntavo - Sign In")
        self.focus_named("Password")
        type_text("listen1")
        key("Return")

    def workbook_names(self):
        tree = wait_for("the workbook list", lambda: next(
            iter(find_all(self.app, lambda a: role(a) == "tree" and a.name == "Workbooks")),
            None), 20, self.app)
        return [cell.name for cell in find_all(tree, lambda a: role(a) == "table cell")]

    def choose_in_list(self, name, limit=40):
        key("Home")
        for _ in range(limit):
            current = focused(self.app)
            if current is not None and current.name.startswith(name):
                return current
            key("Down")
            time.sleep(0.05)
        raise TreeError(f"the list has no {name!r}\n{outline(self.app)}")

    def open_lesson(self, prefix, name, captions):
        self.focus("the lesson list", lambda f: role(f) == "table cell")
        self.choose_in_list(name)
        key("Return")
        print("lesson", name)
        return LessonRun(self, prefix, name, captions)

    def open_workbook(self, name):
        self.focus("the workbook list", lambda f: role(f) == "table cell")
        self.choose_in_list(name)
        key("Return")


def vocabulary(source_root):
    """Code -> the caption its tool shows, from the program's own vocabulary table."""
    captions = {}
    with open(f"{source_root}/src/core/diagram/SpeechPart.cpp", encoding="utf-8") as table:
        for match in re.finditer(
                r'\{(?:PS|PUNC)_\w+, "(\w+)", (?:"([^"]*)"|nullptr), (?:"([^"]*)"|nullptr)',
                table.read()):
            code, caption, tool_caption = match.groups()
            captions[code] = tool_caption or caption
    return captions


def phrase_words(phrase):
    """Each word of a phrase with the codes it wants, line breaks left out."""
    words = []
    for line in phrase.splitlines():
        if not line or line == "\\n":
            continue
        fields = line.split("|")
        codes = [c.strip() for c in fields[1].split(",")] if len(fields) > 1 else []
        words.append((fields[0], [c for c in codes if c]))
    return words


def letters(text):
    return re.sub(r"[^a-z0-9]", "", text.lower())


class LessonRun:
    """One lesson from its first task to the lesson list, every answer right."""

    def __init__(self, student, prefix, lesson_name, captions):
        self.s = student
        self.app = student.app
        self.captions = captions
        workbook = student.workbooks[prefix]
        self.lesson = next(l for l in workbook["lessons"] if l["name"] == lesson_name)
        self.questions = [q for t in self.lesson["tasks"] for q in t.get("questions", [])]
        self.sentences = [s for t in self.lesson["tasks"] for s in t.get("sentences", [])]
        self.seen = []

    def page(self):
        """What the student has in front of them now."""
        for dialog in find_all(self.app, lambda a: role(a) in ("dialog", "alert")):
            # A response shown in the question page is an alert too, but no window.
            if role(dialog) == "alert" and role(dialog.parent) != "application":
                continue
            if role(dialog) == "alert":
                raise TreeError(f"a message came up: {dialog.name}: " + " ".join(
                    a.name for a in find_all(dialog, lambda a: role(a) == "label")))
            return ("dialog", dialog)
        frame = next(a for a in find_all(self.app, lambda a: role(a) == "frame"))
        if find_all(frame, lambda a: role(a) == "list" and a.name == "Sentence"):
            return ("sentence", frame)
        if find_all(frame, lambda a: role(a) == "radio button"):
            return ("question", frame)
        if find_all(frame, lambda a: role(a) == "label" and a.name == "Review text"):
            return ("review", frame)
        lists = find_all(frame, lambda a: a.name == "Lessons" and role(a) in ("tree", "table",
                                                                               "tree table"))
        if lists and find_all(lists[0], lambda a: a.name == self.lesson["name"]):
            return ("lessons", frame)
        return (None, frame)

    def where(self, frame):
        labels = find_all(frame, lambda a: a.description == "Where you are in the lesson")
        return labels[0].name if labels else ""

    def run(self, stop_at=None):
        """Works every entry until the lesson list shows again, or until the page `stop_at`
        names comes up; returns that page's holder then."""
        last = None
        stuck_since = time.monotonic()
        while True:
            kind, holder = self.page()
            # Inside a memory window the focus moves on as each word is answered.
            state = (kind, self.where(holder) if kind != "dialog" else holder.name)
            progress = state + ((getattr(focused(self.app), "name", ""),) if kind == "dialog"
                                else ())
            if kind == "lessons":
                return None
            if stop_at is not None and kind == stop_at:
                return holder
            if progress == last and time.monotonic() - stuck_since > 20:
                raise TreeError(f"nothing moved on from {state}\n{outline(self.app)}")
            if progress != last:
                if last is None or state != last[:2]:
                    self.seen.append(state)
                    print("  ", *state)
                last, stuck_since = progress, time.monotonic()
            if kind == "review":
                self.s.focus("the review text", lambda f: f.name in ("Review text", ""))
                key("Return")
            elif kind == "question":
                self.answer(holder)
            elif kind == "sentence":
                self.diagram(holder)
            elif kind == "dialog":
                self.memory(holder)
            time.sleep(0.3)

    def answer(self, frame):
        asked = next(text_of(a) for a in find_all(frame, lambda a: a.name == "Question"))
        question = next((q for q in self.questions
                         if letters(q["question"]) == letters(asked)), None)
        if question is None:
            raise TreeError(f"no question of the lesson reads {asked!r}")
        right = next(a.split("|")[0] for a in question["answers"] if a.endswith("|1"))
        choices = [a.name for a in find_all(frame, lambda a: role(a) == "radio button")]
        if right not in choices:
            raise TreeError(f"the answer {right!r} is not among {choices}")
        self.s.tab_to(choices[0])
        for choice in choices[1:choices.index(right) + 1]:
            key("Down")
            self.s.focus_named(choice)
        key("space")
        wait_for(f"{right!r} chosen", lambda: state(focused(self.app), pyatspi.STATE_CHECKED),
                 5, self.app)
        before = self.where(frame)
        key("Return")
        # The response stands where the answers were for a moment, as an alert that a screen
        # reader speaks as it appears.
        response = question.get("correct_response", "")
        if response:
            wait_for(f"the alert {response!r}", lambda: any(
                letters(a.name) == letters(response)
                for a in find_all(frame, lambda a: role(a) == "alert")), 1.8, self.app)
        wait_for("the next entry", lambda: self.page()[0] != "question" or
                 self.where(self.page()[1]) != before, 15, self.app)

    def tools(self, frame):
        return {tool.name: tool for tool in find_all(
            frame, lambda a: role(a) == "push button" and a.description.startswith("Key "))}

    def diagram(self, frame):
        sentence = find_all(frame, lambda a: role(a) == "list" and a.name == "Sentence")[0]
        shown = [sentence.getChildAtIndex(i).name for i in range(sentence.childCount)]
        phrase = next((s for s in self.sentences
                       if [letters(w) for w, _ in phrase_words(s["phrase"])] ==
                       [letters(w) for w in shown]), None)
        if phrase is None:
            raise TreeError(f"no sentence of the lesson has the words {shown}")
        tools = self.tools(frame)
        words = phrase_words(phrase["phrase"])
        mechanics = any(code.startswith("PUNC_") for _, codes in words for code in codes)
        self.s.marked["mechanics" if mechanics else "diagram"] += 1
        for position, (_, codes) in enumerate(words):
            for code in codes:
                caption = self.captions.get(code)
                if caption is None:
                    continue  # PUNC_FORCE_LOWER and the like: no tool, nothing to mark
                key(tools[caption].description.split()[-1])
                self.mark(sentence, position)
                described = sentence.getChildAtIndex(position).description
                if caption not in described:
                    raise TreeError(f"word {position} of {shown} reads {described!r} after "
                                    f"{caption} was marked")
        instruction = wait_for("the sentence complete", lambda: next(iter(find_all(
            frame, lambda a: a.name.startswith("\u2714 Sentence complete"))), None), 5, self.app)
        print("    ", " ".join(shown), "->", instruction.name)
        before = self.where(frame)
        key("Return")
        wait_for("the next entry", lambda: self.page()[0] != "sentence" or
                 self.where(self.page()[1]) != before, 15, self.app)

    def mark(self, sentence, position):
        """The focus ring to the word at `position`, from wherever the focus is, then Space."""
        for _ in range(40):
            current = focused(self.app)
            if current is not None and role(current) == "list item":
                break
            key("shift+Tab")
        else:
            raise TreeError(f"Shift+Tab never reached the sentence\n{outline(self.app)}")
        key("Home", *(["Right"] * position))
        self.s.focus(f"word {position}", lambda f: role(f) == "list item" and
                     f.name == sentence.getChildAtIndex(position).name)
        key("space")

    def memory(self, dialog):
        words = [a for a in find_all(dialog, lambda a: role(a) == "push button" and a.name
                                     and a.name not in ("Review", "Cancel", "Next", "Back"))]
        fields = find_all(dialog, lambda a: role(a) == "text")
        if words and not fields:
            # A memory group's first page, or a key's labels: the one to answer has the focus.
            self.group = getattr(self, "group", None) or [w.name for w in words] \
                if dialog.name.endswith("Memory Group") else None
            self.s.focus("a word to press", lambda f: role(f) == "push button")
            key("space")
            time.sleep(0.1)
        elif fields:
            names = [f.name for f in fields]
            if names != [f"Word {i + 1}" for i in range(len(fields))]:
                raise TreeError(f"the group's fields read {names}")
            for word in self.group:
                type_text(word)
                key("Tab")
            self.group = None
            key("Return")
            wait_for("the group window closed", lambda: not find_all(
                self.app, lambda a: role(a) == "dialog" and a.name == dialog.name), 15, self.app)
        else:
            time.sleep(0.2)  # a key window's closing wait


    def refusal(self, frame):
        """Marks the first word with a tool it does not want and reads what the program says."""
        sentence = find_all(frame, lambda a: role(a) == "list" and a.name == "Sentence")[0]
        shown = [sentence.getChildAtIndex(i).name for i in range(sentence.childCount)]
        phrase = next(s for s in self.sentences
                      if [letters(w) for w, _ in phrase_words(s["phrase"])] ==
                      [letters(w) for w in shown])
        wanted = {self.captions.get(code) for code in phrase_words(phrase["phrase"])[0][1]}
        tools = self.tools(frame)
        wrong = next(name for name in tools if name not in wanted)
        before = sentence.getChildAtIndex(0).description
        key(tools[wrong].description.split()[-1])
        self.mark(sentence, 0)
        alert = wait_for("the refusal", lambda: next(iter(find_all(
            self.app, lambda a: role(a) == "alert")), None), 10, self.app)
        caption = alert.name
        said = " ".join(a.name for a in find_all(alert, lambda a: role(a) == "label"))
        print(f"    {shown[0]!r} marked {wrong}: {caption}: {said}")
        self.s.focus_named("OK")
        key("Return")
        wait_for("the refusal closed", lambda: not find_all(
            self.app, lambda a: role(a) == "alert"), 10, self.app)
        after = sentence.getChildAtIndex(0).description
        if after != before:
            raise TreeError(f"a refused mark changed the word: {before!r} -> {after!r}")
        return caption, said


def lesson_score(student, name):
    cells = [c.name for c in find_all(student.app, lambda a: role(a) == "table cell")]
    row = cells.index(name)
    return cells[row + 3]


def main():
    content = sys.argv[1]
    source_root = sys.argv[2]
    captions = vocabulary(source_root)
    student = Student(content)
    student.sign_up_and_in()
    names = student.workbook_names()
    expected = ["Sentence Basics", "Advanced Sentence Study", "Mechanics: Capitals and Punctuation"]
    if names != expected:
        raise TreeError(f"the workbook list reads {names}, not {expected}")
    print("workbooks:", names)
    student.open_workbook("Sentence Basics")
    kinds = set()
    windows = set()
    # Between them: review pages, a memory group, questions, diagram and mechanics sentences,
    # and a memory key.
    for lesson in ("Nouns, Determiners, Capitals", "Simple Subject and Simple Predicate"):
        run = student.open_lesson("SV", lesson, captions)
        run.run()
        kinds |= {kind for kind, _ in run.seen if kind}
        windows |= {name for kind, name in run.seen if kind == "dialog"}
        score = wait_for("the lesson's score", lambda: lesson_score(student, lesson), 10,
                         student.app)
        print("  score", score)
        if score != "100.00":
            raise TreeError(f"{lesson} scored {score}")
    print("pages met:", sorted(kinds))
    print("memory windows met:", sorted(windows))
    missing = {"review", "question", "sentence", "dialog"} - kinds
    if missing or {"Determiner Memory Group", "Simple Subject Key"} - windows:
        raise TreeError(f"the lessons showed no {sorted(missing)} page, or not both memory "
                        f"windows: {sorted(windows)}")
    print("sentences marked:", student.marked)
    if not all(student.marked.values()):
        raise TreeError("the lessons had no diagram or no mechanics sentence")

    # A mark the word does not want, read as a screen reader reads it; then Escape leaves.
    run = student.open_lesson("SV", "Pronouns", captions)
    frame = run.run(stop_at="sentence")
    caption, said = run.refusal(frame)
    if caption != "Diagramming Error" or not said.startswith("The selected word is not"):
        raise TreeError(f"the refusal read {caption}: {said}")
    key("Escape")
    student.focus("the lesson list", lambda f: role(f) == "table cell")
    print("refusal read; lesson left with Escape")


if __name__ == "__main__":
    main()
