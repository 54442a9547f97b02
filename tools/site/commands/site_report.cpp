/*
 * Picks the report that matches the settings and builds the command-line options that fill those
 * settings in. The options write into the caller's ReportSettings while the arguments are parsed,
 * so FormatMistake and MakeReport give a true answer only after parsing.
 */
#include "site/commands/site_report.h"

// Fields not passed here keep their defaults, so the column stays 0 and the address empty; a Found
// note needs more than this sets.
PageNote NoteAbout(const std::string& file, NoteKind kind, NoteSubject subject, unsigned line,
                   const std::string& reason) {
    PageNote note;
    note.kind = kind;
    note.subject = subject;
    note.file = file;
    note.line = line;
    note.reason = reason;
    return note;
}

std::unique_ptr<SiteReport> MakeReport(const ReportSettings& settings) {
    switch (settings.format) {
    case ReportFormat::Json:
        return JsonReport(settings);
    case ReportFormat::Sarif:
        return SarifReport(settings);
    case ReportFormat::Text:
        break;
    }
    return TextReport(settings);
}

// The choice is a position in `formats`, so the list and the mapping below must keep the same
// order. The callback holds a reference: `settings` has to outlive the option.
CommandOption FormatOption(ReportSettings& settings, bool withSarif) {
    std::vector<std::string> formats{"text", "json"};
    std::string help = "--format=text           one line per finding and a summary (default)\n"
                       "  --format=json           JSON Lines: an object per line, the summary last";
    if (withSarif) {
        formats.push_back("sarif");
        help += "\n  --format=sarif          one SARIF 2.1.0 log for code-scanning services";
    }
    return ChoiceOption("--format", help, formats, [&settings](std::size_t choice) {
        settings.format = choice == 0   ? ReportFormat::Text
                          : choice == 1 ? ReportFormat::Json
                                        : ReportFormat::Sarif;
    });
}

CommandOption QuietOption(ReportSettings& settings) {
    return FlagOption("--quiet",
                      "--quiet                 print only what needs looking at: no summary, no\n"
                      "                          progress, no line for what went as it should",
                      settings.quiet);
}

std::string FormatMistake(const ReportSettings& settings) {
    return settings.quiet && settings.format != ReportFormat::Text ? "--quiet is for --format=text"
                                                                   : "";
}
