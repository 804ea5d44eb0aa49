// kit area
