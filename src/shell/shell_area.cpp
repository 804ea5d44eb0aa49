// shell area
