# Turns a Markdown file into a web page of its own: cmake -DCMARK=<cmark> -DINPUT=<file.md>
# -DOUTPUT=<file.html> -P MakeGuide.cmake. cmark leaves out any raw HTML the text holds.
execute_process(COMMAND "${CMARK}" --to html "${INPUT}"
    OUTPUT_VARIABLE body RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmark could not read ${INPUT}")
endif()
file(WRITE "${OUTPUT}" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>Twinsift</title>
<style>
body { max-width: 50em; margin: 2em auto; padding: 0 1em; font-family: sans-serif;
       line-height: 1.5; }
code, pre { font-family: monospace; background: #f3f3f3; }
pre { padding: 0.5em 1em; overflow-x: auto; }
img { max-width: 100%; }
</style>
</head>
<body>
${body}</body>
</html>
")
