#pragma once
// Calling Tcl one command at a time. Every piece of data travels as its own
// Tcl_Obj word, so no caption, entry or value is ever parsed as script.

#include <tcl.h>

#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui::tcl {

// Lengths and counts as this Tcl takes them: Tcl 9 has Tcl_Size, 8.6 an int.
#if TCL_MAJOR_VERSION >= 9
using Size = Tcl_Size;
#else
using Size = int;
#endif
inline constexpr std::size_t kMaxSize = static_cast<std::size_t>(std::numeric_limits<Size>::max());

// A count as Size; throws Error when this Tcl cannot take that many.
Size sizeOf(std::size_t count, std::string_view what);

// One word of a command: a fresh object made from text or a number, or an
// existing object lent by the caller.
class Word {
public:
    // Implicit, so a command reads as a list of its words.
    Word(std::string_view text);
    Word(const char* text) : Word(std::string_view(text)) {}
    Word(const std::string& text) : Word(std::string_view(text)) {}
    Word(int number);
    Word(long number);
    Word(double number);
    Word(Tcl_Obj* object) : object_(object) {}

    Tcl_Obj* object() const { return object_; }

private:
    Tcl_Obj* object_;
};

// Text as a new Tcl object; the length is passed, so UTF-8 goes through byte
// for byte. Throws Error for text too long for Tcl.
Tcl_Obj* newString(std::string_view text);

// The text of an object, read with its length.
std::string_view textOf(Tcl_Obj* object);

// A list object of the words, as used for callback scripts.
Tcl_Obj* newList(std::initializer_list<Word> words);

// Runs one command at global level and returns its result, which stays valid
// only until the next call into the interpreter. Throws Error on a Tcl error.
Tcl_Obj* run(Tcl_Interp* interp, std::span<Tcl_Obj* const> words);
Tcl_Obj* run(Tcl_Interp* interp, std::initializer_list<Word> words);

// Keeps one reference to an object for as long as it lives.
class Held {
public:
    Held() = default;
    explicit Held(Tcl_Obj* object) : object_(object) {
        if (object_ != nullptr) Tcl_IncrRefCount(object_);
    }
    Held(Held&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { reset(); }

    Tcl_Obj* get() const { return object_; }
    void reset() {
        if (object_ != nullptr) Tcl_DecrRefCount(object_);
        object_ = nullptr;
    }

private:
    Tcl_Obj* object_ = nullptr;
};

// A command whose words are gathered one option at a time before it runs.
class Command {
public:
    Command(std::initializer_list<Word> words) { add(words); }
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    Command& add(std::initializer_list<Word> words);
    Tcl_Obj* run(Tcl_Interp* interp) const { return tcl::run(interp, words_); }

private:
    std::vector<Tcl_Obj*> words_;
};

}  // namespace gui::tcl
