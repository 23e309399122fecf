/*
 * Wraps C++ values in Tcl objects and evaluates them as the words of a command. A word made from
 * text or a number starts with no reference, so its user must take one: run holds references for
 * the length of the call, Command until its destruction, and a list for its elements. A failed
 * command becomes an Error carrying the interpreter's result.
 */
#include "gui/tcl/tcl_call.h"

#include "gui/tcl/layer_error.h"

namespace gui::tcl {

Size sizeOf(std::size_t count, std::string_view what) {
    if (count > kMaxSize) {
        throw Error(std::string(kLayerName) + ": " + std::string(what) + " of " + std::to_string(count) +
                    " is too long for Tcl");
    }
    return static_cast<Size>(count);
}

Tcl_Obj* newString(std::string_view text) {
    return Tcl_NewStringObj(text.data(), sizeOf(text.size(), "text"));
}

std::string_view textOf(Tcl_Obj* object) {
    Size length = 0;
    const char* bytes = Tcl_GetStringFromObj(object, &length);
    // The view points into the object's own string representation, so it lasts no longer than that
    // object and its current value.
    return {bytes, static_cast<std::size_t>(length)};
}

Word::Word(std::string_view text) : object_(newString(text)) {}
Word::Word(int number) : object_(Tcl_NewIntObj(number)) {}
Word::Word(long number) : object_(Tcl_NewLongObj(number)) {}
Word::Word(double number) : object_(Tcl_NewDoubleObj(number)) {}

Tcl_Obj* newList(std::initializer_list<Word> words) {
    std::vector<Tcl_Obj*> objects;
    objects.reserve(words.size());
    for (const Word& w : words) objects.push_back(w.object());
    return Tcl_NewListObj(sizeOf(objects.size(), "list"), objects.data());
}

namespace {

// The first words name the culprit well enough without echoing long data.
std::string describe(std::span<Tcl_Obj* const> words) {
    std::string text;
    for (std::size_t i = 0; i < words.size() && i < 3; ++i) {
        if (i > 0) text += ' ';
        text += textOf(words[i]);
    }
    // Five words such as ttk::style configure TFrame -background #ffffff end after TFrame with the
    // dots; exactly three are shown whole.
    if (words.size() > 3) text += " ...";
    return text;
}

}  // namespace

Tcl_Obj* run(Tcl_Interp* interp, std::span<Tcl_Obj* const> words) {
    // Hold every word for the call: fresh objects have no reference yet, and
    // the command may shimmer or keep them.
    const Size count = sizeOf(words.size(), "command");
    for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
    const int status = Tcl_EvalObjv(interp, count, words.data(), TCL_EVAL_GLOBAL);
    std::string failure;
    if (status != TCL_OK) {
        // Built before the references are released, since dropping the last one frees a word whose
        // text is read here.
        failure = std::string(kLayerName) + ": Tcl command \"" + describe(words) +
                  "\" failed: " + std::string(textOf(Tcl_GetObjResult(interp)));
    }
    for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
    // Thrown only after the release, so a failing command gives back its references too.
    if (status != TCL_OK) throw Error(failure);
    return Tcl_GetObjResult(interp);
}

Tcl_Obj* run(Tcl_Interp* interp, std::initializer_list<Word> words) {
    constexpr std::size_t kInline = 16;
    if (words.size() <= kInline) {
        Tcl_Obj* objects[kInline];
        std::size_t n = 0;
        for (const Word& w : words) objects[n++] = w.object();
        return run(interp, std::span<Tcl_Obj* const>(objects, n));
    }
    std::vector<Tcl_Obj*> objects;
    for (const Word& w : words) objects.push_back(w.object());
    return run(interp, objects);
}

Command::~Command() {
    for (Tcl_Obj* w : words_) Tcl_DecrRefCount(w);
}

Command& Command::add(std::initializer_list<Word> words) {
    // Room is made first, so push_back cannot throw between taking a reference and storing it.
    words_.reserve(words_.size() + words.size());
    for (const Word& w : words) {
        Tcl_IncrRefCount(w.object());
        words_.push_back(w.object());
    }
    return *this;
}

}  // namespace gui::tcl
