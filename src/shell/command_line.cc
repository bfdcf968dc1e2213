#include "shell/command_line.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "model/exit_status.h"
#include "shell/arguments.h"
#include "shell/last_resort.h"

namespace scenario {
namespace {

// The library's help with every word in the reader's language: an option's
// type read through the labels (the library would look up the type joined
// with its checks' descriptions, "INT:INT in [0 - 100]", and find no label),
// a range check as its bounds, and a positional's name as a placeholder.
class translated_formatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt,
                               bool is_positional) const override {
    if (opt->nonpositional()) {
      return CLI::Formatter::make_option_name(opt, is_positional);
    }
    return get_label(opt->get_name(true, false));
  }

  // At least two blanks between an option and its description, so that a
  // reader and help2man tell them apart: a left column one blank short of
  // the description's puts the description on the next line.
  std::string make_option(const CLI::Option* opt,
                          bool is_positional) const override {
    std::string left =
        make_option_name(opt, is_positional) + make_option_opts(opt);
    if (left.size() + 3 == column_width_) left += ' ';
    std::stringstream out;
    CLI::detail::format_help(out, left, make_option_desc(opt), column_width_);
    return out.str();
  }

  std::string make_option_opts(const CLI::Option* opt) const override {
    if (!opt->get_option_text().empty() || opt->get_type_size() == 0) {
      return CLI::Formatter::make_option_opts(opt);
    }
    std::string out;
    if (const std::string type = opt->get_type_name(); !type.empty()) {
      out += " " + type_text(type);
    }
    if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
    if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) {
      out += " ...";
    } else if (opt->get_expected_min() > 1) {
      out += " x " + std::to_string(opt->get_expected());
    }
    if (opt->get_required()) out += " " + get_label("REQUIRED");
    return out;
  }

  std::string make_option_usage(const CLI::Option* opt) const override {
    std::string out = make_option_name(opt, true);
    if (opt->get_expected_max() >= CLI::detail::expected_max_vector_size) {
      out += "...";
    } else if (opt->get_expected_min() > 1 &&
               opt->get_expected_min() == opt->get_expected_max()) {
      out += "(" + std::to_string(opt->get_expected_min()) + "x)";
    }
    return opt->get_required() ? out : "[" + out + "]";
  }

 private:
  // "TEXT:{text,json}" as "TESTO:{text,json}"; "INT:INT in [0 - 100]" as
  // "INTERO:[0 - 100]": the type by its label, each check's description
  // after it, a range by its bounds alone.
  std::string type_text(const std::string& type) const {
    std::string out;
    size_t start = 0;
    for (bool first = true; start <= type.size(); first = false) {
      size_t end = type.find(':', start);
      if (end == std::string::npos) end = type.size();
      std::string part = type.substr(start, end - start);
      if (const size_t in = part.find(" in ["); in != std::string::npos) {
        part = part.substr(in + 4);
      }
      out += (first ? "" : ":") + get_label(part);
      start = end + 1;
    }
    return out;
  }
};

// The placeholders the tools' help names its positional arguments and values
// by, each its own label.
constexpr const char* placeholder_words[] = {
    N_("LINE"),  N_("TRAIN"), N_("INPUTS"),  N_("DIR"),   N_("DIR_A"),
    N_("DIR_B"), N_("FILE"),  N_("SECONDS"), N_("ROUTE"),
};

// The headings and placeholders the library's help prints, by the key the
// library looks them up with.
void translate_library_words(CLI::App& app, const translator& tr) {
  app.formatter(std::make_shared<translated_formatter>());
  const std::shared_ptr<CLI::FormatterBase> f = app.get_formatter();
  f->label("Usage", tr("Usage"));
  f->label("OPTIONS", tr("OPTIONS"));
  f->label("SUBCOMMAND", tr("SUBCOMMAND"));
  f->label("SUBCOMMANDS", tr("SUBCOMMANDS"));
  f->label("Positionals", tr("Positionals"));
  f->label("REQUIRED", tr("REQUIRED"));
  f->label("TEXT", tr("TEXT"));
  f->label("INT", tr("INT"));
  f->label("UINT", tr("UINT"));
  f->label("FLOAT", tr("FLOAT"));
  // The placeholders of positional arguments and of values.
  for (const char* word : placeholder_words) f->label(word, tr(word));
  app.option_defaults()->group(tr("Options"));
  app.set_help_flag("-h,--help", tr("Print this help message and exit"));
}

// Subcommands are listed under a heading of their own. A subcommand's help
// flag is made before it takes the program's option defaults: it joins its
// options' group here, so that the help shows one group of options.
void translate_subcommand_group(CLI::App& app, const translator& tr) {
  for (CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_group() == "Subcommands") sub->group(tr("Subcommands"));
    if (CLI::Option* help = sub->get_help_ptr()) help->group(tr("Options"));
  }
}

// The internal-fault status, with which the last-resort handler ends any
// program or subcommand, closes each list of exit statuses a help gives.
void add_internal_fault_status(CLI::App& app, const translator& tr) {
  std::string footer = app.get_footer();
  const std::string label = std::string(tr("Exit status")) + ":";
  const size_t at = footer.rfind(label);
  if (at != std::string::npos && (at == 0 || footer[at - 1] == '\n')) {
    const std::string item = tr("70 an internal fault (a bug to report)");
    // In the order of the statuses: before the first one above 70 ("; 75
    // ..."), else last.
    size_t before = std::string::npos;
    for (size_t i = footer.find("; ", at); i != std::string::npos;
         i = footer.find("; ", i + 2)) {
      const int status = std::atoi(footer.c_str() + i + 2);
      if (status > 70) {
        before = i;
        break;
      }
    }
    if (before != std::string::npos) {
      footer.insert(before, "; " + item);
    } else {
      while (!footer.empty() &&
             (footer.back() == '.' || footer.back() == ' ')) {
        footer.pop_back();
      }
      footer += "; " + item + ".";
    }
    app.footer(footer);
  }
  for (CLI::App* sub : app.get_subcommands({})) {
    add_internal_fault_status(*sub, tr);
  }
}

int parse_and_run(std::string_view program, int argc, char** argv,
                  std::ostream& err, const translator& tr,
                  const program_setup& setup) {
  CLI::App app{"", std::string(program)};
  translate_library_words(app, tr);
  const std::function<int()> work = setup(app, tr);
  translate_subcommand_group(app, tr);
  add_internal_fault_status(app, tr);
  try {
    utf8_arguments args(argc, argv);
    app.parse(args.argc(), args.argv());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    err << program << ": " << usage_error_text(e, tr) << "\n\n"
        << app.help() << std::flush;
    return exit_usage;
  }
  return work();
}

// The library's complaints that begin with a fixed phrase: the phrase, and
// its translation that the rest of the message follows.
struct library_phrase {
  std::string_view english;
  const char* translated;
};

constexpr library_phrase library_phrases[] = {
    {"The following argument was not expected: ",
     N_("The following argument was not expected: ")},
    {"The following arguments were not expected: ",
     N_("The following arguments were not expected: ")},
    {"A subcommand is required", N_("A subcommand is required")},
    {"Could not convert: ", N_("Could not convert: ")},
};

}  // namespace

std::string usage_error_text(const CLI::ParseError& e, const translator& tr) {
  const std::string what = e.what();
  for (const library_phrase& p : library_phrases) {
    if (what.starts_with(p.english)) {
      return tr(p.translated) + what.substr(p.english.size());
    }
  }
  // "NAME: VALUE not in {a,b}" and "NAME is required" name what is wrong.
  const size_t not_in = what.find(" not in {");
  if (not_in != std::string::npos) {
    return what.substr(0, not_in) + tr(" not in ") + what.substr(not_in + 8);
  }
  // "NAME: Value V not in range A to B", from a range check.
  const size_t value = what.find(": Value ");
  const size_t range = what.find(" not in range ");
  const size_t to = what.rfind(" to ");
  if (value != std::string::npos && range != std::string::npos &&
      to != std::string::npos && value < range && range < to) {
    return tr.format(
        "%s: Value %s not in range %s to %s", what.substr(0, value),
        what.substr(value + 8, range - value - 8),
        what.substr(range + 14, to - range - 14), what.substr(to + 4));
  }
  if (what.ends_with(" is required")) {
    std::string name =
        what.substr(0, what.size() - std::string_view(" is required").size());
    // A positional argument by its placeholder, as the help names it.
    for (const char* word : placeholder_words) {
      if (name == word) name = tr(word);
    }
    return tr.format("%s is required", name);
  }
  return what;
}

std::string version_flag_help(const translator& tr) {
  return tr("Display program version information and exit");
}

int run_program(std::string_view program, int argc, char** argv,
                std::ostream& err, const translator& tr,
                const program_setup& setup) {
  return run_guarded(program, err, [&] {
    return parse_and_run(program, argc, argv, err, tr, setup);
  });
}

}  // namespace scenario
