module top (a, z);
 input a; output z;
 INV g (.A(a));
 INV g (.Z(z));
 m h (.d(a));
 INV h (.A(a));
 (* src = "t.v:7" *
 INV u (.A(a));
 INV v (* keep *) (.A(a), .Z(z));
 INV w (* open
endmodule
module m (d); input d; endmodule
