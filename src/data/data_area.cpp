// data area
