# The checks of angulos-cli: the field-set protocol against golden files,
# and the subcommands' output and exit status.  Every expected file was
# written by hand from the documented behaviour of the conversions, not
# recorded from a run.  The same checks run on Linux (tests/cli) and, for
# angulos-cli.exe, under Wine (tests/win32): the answers are the same bytes.
#
#   angulos_cli_checks(PREFIX PROGRAM [WIDE_ARGUMENTS] [LAUNCHER COMMAND...])
#
# adds them as tests named PREFIX.*, each running PROGRAM, one executable
# file (for Wine, a script that starts the program under it).
# WIDE_ARGUMENTS: the program's command line is UTF-16, as on Windows, where
# an argument cannot hold bytes that are not UTF-8.
# LAUNCHER: each test runs as COMMAND... followed by its own command line
# (for Wine, a guard that skips the test where the loader cannot run).
find_program(BASH_PROGRAM bash REQUIRED)
set(angulos_cli_checks_dir ${CMAKE_CURRENT_LIST_DIR})

function(angulos_cli_checks prefix cli)
  cmake_parse_arguments(PARSE_ARGV 2 option "WIDE_ARGUMENTS" "" "LAUNCHER")
  set(here ${angulos_cli_checks_dir})
  set(wide ${option_WIDE_ARGUMENTS})
  set(bash ${option_LAUNCHER} ${BASH_PROGRAM})
  set(check ${bash} ${here}/check_run.sh)
  set(golden ${here}/golden)
  set(commands ${golden}/commands)

  # --fields: each golden NAME.in answered exactly by NAME.out.
  foreach(name
      button1_decimal_degrees
      button2_degrees_minutes_seconds
      button4_decimal_minutes
      escapes_and_utf8
      bad_lines
      byte_order_mark)
    add_test(NAME ${prefix}.fields.${name}
      COMMAND ${check} --stdin ${golden}/${name}.in --stdout ${golden}/${name}.out -- ${cli} --fields)
  endforeach()

  # The separator option is accepted in both forms; the texts of these
  # conversions never group digits, so the answers stay the same.
  add_test(NAME ${prefix}.fields.thousands_separator_option
    COMMAND ${check} --stdin ${golden}/button2_degrees_minutes_seconds.in
            --stdout ${golden}/button2_degrees_minutes_seconds.out
            -- ${cli} --thousands-separator=. --fields)
  add_test(NAME ${prefix}.fields.no_thousands_separator_option
    COMMAND ${check} --stdin ${golden}/button4_decimal_minutes.in --stdout ${golden}/button4_decimal_minutes.out
            -- ${cli} --fields --thousands-separator=none)

  # Lines beyond the limit, around it (a line of 33 bytes, with LF or CR LF,
  # is the longest allowed) and at the end of the input.
  add_test(NAME ${prefix}.fields.lines_beyond_the_limit
    COMMAND ${check} --stdin ${golden}/long_lines.in --stdout ${golden}/long_lines.out
            -- ${cli} --max-line-bytes=33 --fields)

  add_test(NAME ${prefix}.fields.a_limit_of_one_byte_is_said_in_the_singular
    COMMAND ${check} --stdin ${golden}/one_byte_limit.in --stdout ${golden}/one_byte_limit.out
            -- ${cli} --max-line-bytes=1 --fields)
  add_test(NAME ${prefix}.fields.answers_each_line_as_a_coprocess
    COMMAND ${bash} ${here}/coprocess.sh ${cli})
  add_test(NAME ${prefix}.fields.streams_long_inputs
    COMMAND ${bash} ${here}/streaming.sh ${cli})
  add_test(NAME ${prefix}.texts_for_people_show_controls_escaped
    COMMAND ${bash} ${here}/terminal_text.sh ${cli} $<$<BOOL:${wide}>:--wide-arguments>)

  # The subcommands: the three rows as the window shows them, and JSON.
  add_test(NAME ${prefix}.dd.initial COMMAND ${check} --stdout ${commands}/dd_initial.txt -- ${cli} dd 38.719800)
  add_test(NAME ${prefix}.dms.initial COMMAND ${check} --stdout ${commands}/dms_initial.txt -- ${cli} dms 38 43 11.28)
  add_test(NAME ${prefix}.dm.initial COMMAND ${check} --stdout ${commands}/dm_initial.txt -- ${cli} dm 38 43 188)
  add_test(NAME ${prefix}.dd.columns_widen_for_long_texts
    COMMAND ${check} --stdout ${commands}/dd_wide_degrees.txt -- ${cli} dd 3000000000)
  add_test(NAME ${prefix}.dms.columns_count_characters_not_bytes
    COMMAND ${check} --stdout ${commands}/dms_utf8_degrees.txt -- ${cli} dms "Norte 38°" 43 11.28)
  add_test(NAME ${prefix}.dms.tab_in_a_text_keeps_the_columns
    COMMAND ${check} --stdout ${commands}/dms_tab_in_degrees.txt -- ${cli} dms "a\tb" 43 11.28)
  add_test(NAME ${prefix}.dd.json COMMAND ${check} --stdout ${commands}/dd_initial.json -- ${cli} --json dd 38.719800)
  add_test(NAME ${prefix}.dms.json_escapes_quotes_backslashes_and_tabs
    COMMAND ${check} --stdout ${commands}/dms_escapes.json -- ${cli} dms --json "a\"b\\c\td" 43 11.28)
  add_test(NAME ${prefix}.dd.separator_option_accepts_one_non_ascii_character
    COMMAND ${check} --stdout ${commands}/dd_initial.txt -- ${cli} --thousands-separator=· dd 38.719800)

  # Failures: the message with the window's full stop on standard error, status 1.
  function(add_failure_test name message)
    add_test(NAME ${prefix}.${name} COMMAND ${check} --status 1 --stderr-text "angulos-cli: ${message}" -- ${cli} ${ARGN})
  endfunction()
  add_failure_test(dd.not_a_number "'abc' is not a valid floating point value." dd abc)
  add_failure_test(dd.commas_replaced_before_reading "'38.7.1' is not a valid floating point value." dd 38,7,1)
  add_failure_test(dd.overflow "Floating point overflow." dd 1e309)
  add_failure_test(dd.beyond_64_bits "Invalid floating point operation." dd 9223372036854775808)
  add_failure_test(dms.comma_in_minutes "'43,5' is not a valid floating point value." dms 38 43,5 11.28)
  add_failure_test(dms.seconds_too_large_for_thousandths "Invalid floating point operation." dms 38 43 1e18)
  add_failure_test(dms.seconds_overflow_the_thousandths "Floating point overflow." dms 38 43 1e308)
  add_failure_test(dm.comma_in_minutes "'43,5' is not a valid floating point value." dm 38 43,5 188)
  add_failure_test(dm.overflow "Floating point overflow." dm 38 43 1e309)
  # (An empty argument does not survive ARGN, so this one is spelt out.)
  add_test(NAME ${prefix}.dd.empty_text
    COMMAND ${check} --status 1 --stderr-text "angulos-cli: '' is not a valid floating point value." -- ${cli} dd "")
  # A text may begin with "-", and after "--" even with "--".
  add_failure_test(dd.single_dash_text_is_a_text "'-x' is not a valid floating point value." dd -x)
  add_failure_test(dd.double_dash_ends_options "'--json' is not a valid floating point value." dd -- --json)

  # Wrong usage: a short usage text on standard error, status 2, nothing on
  # standard output.
  add_test(NAME ${prefix}.usage.no_arguments
    COMMAND ${check} --status 2 --stderr ${commands}/usage_no_command.txt -- ${cli})
  function(add_usage_test name reason)
    add_test(NAME ${prefix}.usage.${name}
      COMMAND ${check} --status 2 --stderr-matches "^angulos-cli: ${reason}$" -- ${cli} ${ARGN})
  endfunction()
  add_usage_test(dd_without_text "dd takes 1 text, got 0" dd)
  add_usage_test(dd_with_two_texts "dd takes 1 text, got 2" dd 38 43)
  add_usage_test(dms_with_two_texts "dms takes 3 texts, got 2" dms 38 43)
  add_usage_test(dm_with_four_texts "dm takes 3 texts, got 4" dm 38 43 188 1)
  add_usage_test(unknown_command "unknown command 'frobnicate'" frobnicate 1)
  add_usage_test(unknown_option "unknown option '--frobnicate'" --frobnicate dd 38)
  add_usage_test(fields_with_texts "--fields takes no other arguments" --fields dd 38)
  add_usage_test(fields_with_json "--json and --fields cannot be combined" --json --fields)
  add_usage_test(separator_of_two_characters "--thousands-separator needs exactly one character .*" --thousands-separator=ab dd 38)
  add_usage_test(empty_separator "--thousands-separator needs exactly one character .*" --thousands-separator= dd 38)
  add_usage_test(separator_without_value "unknown option '--thousands-separator'" --thousands-separator dd 38)
  foreach(limit 0 -1 1x 1073741825 99999999999999999999999)
    add_usage_test(max_line_bytes_${limit} "--max-line-bytes needs a number of bytes from 1 to 1073741824"
      --max-line-bytes=${limit} --fields)
  endforeach()
  add_usage_test(max_line_bytes_empty "--max-line-bytes needs a number of bytes from 1 to 1073741824"
    --max-line-bytes= --fields)
  add_usage_test(max_line_bytes_without_fields "--max-line-bytes applies to --fields only"
    --max-line-bytes=100 dd 38)

  add_test(NAME ${prefix}.help COMMAND ${check} --stdout-matches "^Usage: angulos-cli .* dd GRAUS_DECIMAIS$" -- ${cli} --help)
  add_test(NAME ${prefix}.help_documents_the_line_limit
    COMMAND ${check} --stdout-matches "^  --max-line-bytes=N  in --fields mode, answer a line of more than N bytes$"
            -- ${cli} --help)
  add_test(NAME ${prefix}.help_says_the_output_is_utf8
    COMMAND ${check} --stdout-matches "^Output to a file or a pipe is UTF-8 with LF line ends on every system; on$"
            -- ${cli} --help)
  add_test(NAME ${prefix}.version
    COMMAND ${check} --stdout-text "angulos-cli ${PROJECT_VERSION} (Extended: ${ANGULOS_EXTENDED_CHOSEN})" -- ${cli} --version)
endfunction()
